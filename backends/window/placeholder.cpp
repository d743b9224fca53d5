// The window back end.
