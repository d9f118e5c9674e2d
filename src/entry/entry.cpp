// The entry subsystem.
