// The shipped program reads no arguments and no environment variables of its own.
#include "shell/app/run.hpp"

int main() { return qv::shell::run(); }
