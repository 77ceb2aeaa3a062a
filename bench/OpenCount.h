#pragma once
// Files opened, counted at open(2) and openat(2): the benchmarks that link OpenCount.cpp
// also link with --wrap=open and --wrap=openat, so every open of the program is seen, not
// only those the code tallies itself.
#include <set>
#include <string>

extern "C" {
extern long g_opens;
// While set, the distinct paths opened are gathered here.
extern std::set<std::string>* g_touched;
}
