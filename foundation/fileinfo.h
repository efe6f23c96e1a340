// Path arithmetic on POSIX path texts ("/" is the only separator): file
// existence, name parts, splitting and joining, and relative paths.
#pragma once

#include <string>
#include <vector>

// Every operation is a static function of a path text; most also exist as
// a const member that applies it to the path held by the object.
//
// Path elements are the names between separators, never empty and never
// holding "/". They do not record whether the path was absolute: detokenize
// decides that from the first element alone, so the simplified form of a
// relative path such as a/b comes out as /a/b/. Use tokenize and
// simplifyPath on absolute paths only.
class FileInfo {
 public:
  explicit FileInfo(const std::string& path);

  // True when the path opens as a readable input stream. An existing file
  // that cannot be read counts as missing; a directory counts as existing.
  static bool fileExists(const std::string& path);
  // The text after the last "/" (the whole path without "/"; empty for a
  // path ending in "/").
  static std::string fileName(const std::string& path);
  // fileName cut before its last "." ("archive.tar" of "archive.tar.gz",
  // empty for ".profile").
  static std::string baseName(const std::string& path);
  // The text of fileName after its last "." (empty without one).
  static std::string suffixName(const std::string& path);
  // The path up to and including its last "/" (empty without one).
  static std::string dirName(const std::string& path);
  // True for a non-empty path starting with "/".
  static bool isAbsolutePath(const std::string& path);
  // The negation: an empty path is relative.
  static bool isRelativePath(const std::string& path);

  // The simplified elements of the path: /usr//local/./lib/../bin/ gives
  // usr, local, bin. An empty path or one made of "/" gives none.
  static std::vector<std::string> tokenize(const std::string& path);
  // Removes every "." and cancels each ".." against the nearest preceding
  // name it can reach; leading ".." elements remain (a, .., .., b becomes
  // .., b).
  static void simplifyPath(std::vector<std::string>& elements);
  // Joins elements with a "/" after each, with a leading "/" unless the
  // first element is "." or ".."; empty for no elements.
  static std::string detokenize(const std::vector<std::string>& elements);
  // detokenize(tokenize(path)).
  static std::string simplifyPath(const std::string& path);

  // The path of directory `to` relative to directory `from` ("." when
  // empty), after resolving both with realpath: "../images/" from
  // /data/stacks to /data/images, empty for the same directory. A relative
  // `to` is returned unchanged without touching the file system.
  // Throws FileReadError "Cannot resolve path", naming the path, when
  // either directory does not exist or cannot be searched.
  static std::string relativePath(const std::string& from, const std::string& to);

  bool fileExists() const;
  std::string fileName() const;
  std::string baseName() const;
  std::string suffixName() const;
  std::string dirName() const;
  bool isAbsolutePath() const;
  bool isRelativePath() const;
  // The path of `to` relative to the held path.
  std::string relativePath(const std::string& to) const;

 private:
  std::string path_;
};
