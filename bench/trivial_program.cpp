// The start-up baseline: a C++ program that does nothing, built and linked the ordinary way.
int main() {
    return 0;
}
