// The export subsystem.
