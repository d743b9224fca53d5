// The physcard back end.
