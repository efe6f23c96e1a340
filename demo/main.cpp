// makedemostack <folder>: writes the demo stack into the folder and prints
// the path of its description file; exits with 1 and the error on failure.
#include <exception>
#include <iostream>

#include "demo/demostack.h"
#include "foundation/exception.h"
#include "foundation/fileerror.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: makedemostack <folder>" << std::endl;
    return 1;
  }
  try {
    std::cout << DemoStack().write(argv[1]) << std::endl;
    return 0;
  } catch (const Exception& e) {
    std::cerr << "makedemostack: " << e.getWhat();
    const auto* fileError = dynamic_cast<const FileError*>(&e);
    if (fileError != nullptr && !fileError->getFile().empty())
      std::cerr << ": " << fileError->getFile();
    std::cerr << std::endl << e;
  } catch (const std::exception& e) {
    std::cerr << "makedemostack: " << e.what() << std::endl;
  }
  return 1;
}
