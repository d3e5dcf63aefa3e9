// Stands in for a layer of the program whose sources are not written yet.
