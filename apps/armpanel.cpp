// armpanel in a window.
int main() { return 0; }
