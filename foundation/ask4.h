// Console prompts of the developer aids: ask for one word or number.
#pragma once

#include <iostream>
#include <string>

// Each writes "<Input> <prompt>: " to `out` and reads one value from `in`
// with the stream extraction of its type (a whitespace-delimited word for
// ask4string). A failed read (not a number of that type, or end of input)
// clears the stream, drops the rest of the line and throws ValueError
// "Invalid input"; ask4uint also refuses a leading "-", which extraction
// would wrap to a large number.
std::string ask4string(const std::string& prompt, std::istream& in = std::cin,
                       std::ostream& out = std::cout);
int ask4int(const std::string& prompt, std::istream& in = std::cin, std::ostream& out = std::cout);
unsigned int ask4uint(const std::string& prompt, std::istream& in = std::cin,
                      std::ostream& out = std::cout);
float ask4float(const std::string& prompt, std::istream& in = std::cin,
                std::ostream& out = std::cout);
