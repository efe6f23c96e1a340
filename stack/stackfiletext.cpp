// The test of texts against the stack file syntax.
#include "stack/stackfiletext.h"

#include "stack/stackio.h"
#include "stack/statementsyntax.h"
#include "stack/statementtokens.h"

bool stackFileHoldsText(const std::string& text) {
  // Any keyword serves: the syntax does not depend on it.
  std::string statement = "K \"" + StackIO::exportString(text) + "\";\n";
  detail::normaliseStatement(statement);
  StatementTokens tokens;
  tokens.split(statement);
  return tokens.size() == 2 && StackIO::importString(tokens[1]) == text;
}
