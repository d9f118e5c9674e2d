// The plot subsystem.
