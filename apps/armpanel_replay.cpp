// armpanel-replay: the program headless, driven by a script on a virtual clock.
int main() { return 0; }
