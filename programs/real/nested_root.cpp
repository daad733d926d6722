int main() {}  // placeholder
