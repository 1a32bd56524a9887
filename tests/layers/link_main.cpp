// Nothing to run: the program exists to show that the objects of a layer and the layers beneath it
// link without any other part of the engine.
int main() { return 0; }
