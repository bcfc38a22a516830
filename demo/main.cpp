// Placeholder program body until the demonstration form exists.
int main() { return 0; }
