// The program's entry comes with the shell's orchestration.
int main() { return 0; }
