#pragma once

#include <string>

// The footer a log ends with, as its file holds it, for the given counters.
inline std::string ExpectedLogFooter(int errors, int warnings, int hints) {
  const std::string crLf = "\r\n";
  const std::string blanks(80, ' ');
  return std::string(80, '-') + crLf + "[ Errors : " + std::to_string(errors) +
         " ,  Warnings : " + std::to_string(warnings) + " ,  Hints : " + std::to_string(hints) +
         " ]" + crLf + blanks + crLf + blanks + crLf + blanks + crLf;
}
