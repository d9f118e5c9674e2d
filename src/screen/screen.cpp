// The screen subsystem.
