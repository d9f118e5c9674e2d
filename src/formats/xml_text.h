// Text as XML character data and attribute values take it.
#pragma once

#include <string>

namespace tarq {

// The text with &, <, > and " written as entities and the control
// characters XML 1.0 does not allow (all below a blank but the tab) left
// out: "a < b & \"c\"" becomes "a &lt; b &amp; &quot;c&quot;".
std::string XmlText(const std::string& text);

}  // namespace tarq
