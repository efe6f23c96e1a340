// The name under which a stack description file is read and saved.
#pragma once

#include <string>

// `name` as the stack reader opens it: unchanged when the suffix of its
// last path element (the text after that element's last ".") is exactly
// "sdf", otherwise followed by ".sdf". Case counts, so "a.SDF" gives
// "a.SDF.sdf"; "a" gives "a.sdf" and "dir.sdf/a" gives "dir.sdf/a.sdf".
// The name is not made absolute. Saving under a typed name completes it
// the same way, so that a stack saved as "a" is opened again as "a".
std::string completeStackFileName(const std::string& name);
