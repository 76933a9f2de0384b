// A program on the framework that defines no application object.
