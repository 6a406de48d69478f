// Directory search with DOS-like names, and the working directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/textscreen/text_console.h"

namespace vx {

namespace {

// ASCII letters compared without regard to case, as DOS compared names.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Each call consumes one pattern character, and the pattern has to cover the whole text. For "A*C"
// against "abbc", A folds onto a, then the star tries "bbc", "bc" and "c" until the last one fits.
bool MatchWild(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*') {
        // The bound is inclusive, so a star can swallow all the text or match none of it, as "*"
        // does on an empty name.
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (MatchWild(pattern.substr(1), text.substr(skip))) return true;
        }
        return false;
    }
    // A question mark needs a character to stand for, so "A?" does not match "a".
    if (text.empty()) return false;
    if (pattern[0] != '?' && Fold(pattern[0]) != Fold(text[0])) return false;
    return MatchWild(pattern.substr(1), text.substr(1));
}

// Splits at the last dot: "a.tar.gz" gives "a.tar" and "gz". Both results are views into `name`,
// which must outlive them.
void SplitName(std::string_view name, std::string_view& base, std::string_view& extension) {
    size_t dot = name.rfind('.');
    base = dot == std::string_view::npos ? name : name.substr(0, dot);
    extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}
}  // namespace

bool MatchesDosPattern(const std::string& pattern, const std::string& name) {
    // Without a dot the pattern faces the whole name, so "*" also finds "readme.txt".
    if (pattern.find('.') == std::string::npos) return MatchWild(pattern, name);
    std::string_view patternBase, patternExtension, base, extension;
    SplitName(pattern, patternBase, patternExtension);
    SplitName(name, base, extension);
    // Matching the halves separately lets "*.*" find "makefile" too, since its empty extension
    // satisfies the second star.
    return MatchWild(patternBase, base) && MatchWild(patternExtension, extension);
}

SystemTextConsole::~SystemTextConsole() { CloseSearch(); }

void SystemTextConsole::CloseSearch() {
    if (search_) closedir(search_);
    search_ = nullptr;
}

// One search runs at a time, so an unfinished one is closed first. If the directory can't be
// opened, `search_` is null and FindNext returns 1, the same answer as for no match.
int SystemTextConsole::FindFirst(const std::string& pattern, std::string& name) {
    CloseSearch();
    search_ = opendir(".");
    pattern_ = pattern;
    return FindNext(name);
}

int SystemTextConsole::FindNext(std::string& name) {
    if (!search_) return 1;
    while (dirent* entry = readdir(search_)) {
        const std::string found = entry->d_name;
        if (found.empty() || found[0] == '.') continue;  // hidden, and the . and .. entries
        if (!MatchesDosPattern(pattern_, found)) continue;
        // The bare name is resolved against the working directory, which must therefore stay the
        // same throughout a search. stat follows links, so a link to a regular file counts as one.
        struct stat st{};
        if (stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        name = found;
        return 0;
    }
    // Later calls find `search_` null and keep returning 1 until FindFirst starts again.
    CloseSearch();
    return 1;
}

std::string SystemTextConsole::GetCurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return buffer.c_str();
        // Only a buffer that is too small is worth another try, with 512 bytes after 256 and so
        // on.
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

int SystemTextConsole::ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : -1; }
}  // namespace vx
