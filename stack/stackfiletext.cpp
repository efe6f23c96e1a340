// The test of texts against the stack file syntax.
#include "stack/stackfiletext.h"

#include <string_view>
#include <vector>

#include "stack/stackio.h"
#include "stack/statementsyntax.h"

bool stackFileHoldsText(const std::string& text) {
  // Any keyword serves: the syntax does not depend on it.
  std::string statement = "K \"" + StackIO::exportString(text) + "\";\n";
  detail::normaliseStatement(statement);
  std::vector<std::string_view> tokens;
  detail::splitStatement(tokens, statement);
  return tokens.size() == 2 && StackIO::importString(std::string(tokens[1])) == text;
}
