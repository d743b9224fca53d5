// The simcard back end.
