// Path arithmetic on POSIX path texts.
#include "foundation/fileinfo.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "foundation/filereaderror.h"
#include "foundation/stringtools.h"

namespace {

// The canonical absolute form of an existing path. No fixed-size buffer:
// realpath allocates the result, which is freed here.
std::string resolvedPath(const std::string& path) {
  // realpath with a null buffer allocates its result; the unique_ptr frees it with std::free on
  // both the return and the throw.
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
  // The where text names relativePath, this function's only caller.
  if (!resolved)
    throwFileError<FileReadError>("string FileInfo::relativePath(const string&, const string&)",
                                  "Cannot resolve path", path);
  // The text is copied into the returned std::string before the unique_ptr frees the buffer.
  return resolved.get();
}

}  // namespace

FileInfo::FileInfo(const std::string& path) : path_(path) {}

bool FileInfo::fileExists(const std::string& path) {
  // good() is false when the open fails, whatever the reason, so a file that exists but is
  // unreadable gives false.
  const std::ifstream stream(path);
  return stream.good();
}

std::string FileInfo::fileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A path ending in "/" gives the empty text after that slash.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileInfo::baseName(const std::string& path) {
  const std::string name = fileName(path);
  // Without a dot, rfind gives npos and substr keeps the whole name; a leading dot is at position
  // 0, so the result is empty.
  return name.substr(0, name.rfind('.'));
}

std::string FileInfo::suffixName(const std::string& path) {
  const std::string name = fileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string FileInfo::dirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The slash is kept: "/data/stacks" gives "/data/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileInfo::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FileInfo::isRelativePath(const std::string& path) { return !isAbsolutePath(path); }

std::vector<std::string> FileInfo::tokenize(const std::string& path) {
  std::vector<std::string> elements = StringTools::tokenize(path, "/");
  simplifyPath(elements);
  return elements;
}

void FileInfo::simplifyPath(std::vector<std::string>& elements) {
  std::size_t i = 0;
  while (i < elements.size()) {
    // A ".." cancels the name before it unless that is itself a "..", so leading ".." elements
    // stay.
    if (i != 0 && elements[i] == ".." && elements[i - 1] != "..") {
      elements.erase(elements.begin() + (i - 1), elements.begin() + (i + 1));
      // The element after the removed pair now sits at i - 1, so stepping back lets a second ".."
      // cancel further: a, b, .., .. becomes a, .. and then nothing.
      --i;
    } else if (elements[i] == ".") {
      // i is not advanced, because the next element has moved into position i.
      elements.erase(elements.begin() + i);
    } else {
      ++i;
    }
  }
}

std::string FileInfo::detokenize(const std::vector<std::string>& elements) {
  if (elements.empty()) return std::string();
  // Only the first element decides: an element list from a relative path without a leading "." or
  // ".." gets a leading "/".
  std::string path = elements[0] == "." || elements[0] == ".." ? "" : "/";
  for (const std::string& element : elements) path += element + '/';
  return path;
}

std::string FileInfo::simplifyPath(const std::string& path) { return detokenize(tokenize(path)); }

std::string FileInfo::relativePath(const std::string& from, const std::string& to) {
  if (isRelativePath(to)) return to;
  // An empty `from` resolves the current directory; both paths are made canonical so that links
  // and "." or ".." cannot make equal folders compare unequal.
  const std::vector<std::string> fromElements = tokenize(resolvedPath(from.empty() ? "." : from));
  const std::vector<std::string> toElements = tokenize(resolvedPath(to));

  std::size_t common = 0;
  // Counts the leading elements the two paths share: /data/stacks against /data/images gives 1.
  while (common < fromElements.size() && common < toElements.size() &&
         fromElements[common] == toElements[common])
    ++common;

  std::string relative;
  // One "../" for each remaining element of `from`, then the remaining elements of `to`: for the
  // example, "../" then "images/".
  for (std::size_t i = common; i < fromElements.size(); ++i) relative += "../";
  for (std::size_t i = common; i < toElements.size(); ++i) relative += toElements[i] + '/';
  return relative;
}

bool FileInfo::fileExists() const { return fileExists(path_); }

std::string FileInfo::fileName() const { return fileName(path_); }

std::string FileInfo::baseName() const { return baseName(path_); }

std::string FileInfo::suffixName() const { return suffixName(path_); }

std::string FileInfo::dirName() const { return dirName(path_); }

bool FileInfo::isAbsolutePath() const { return isAbsolutePath(path_); }

bool FileInfo::isRelativePath() const { return isRelativePath(path_); }

std::string FileInfo::relativePath(const std::string& to) const { return relativePath(path_, to); }
