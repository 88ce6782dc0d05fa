#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ledgerline::test {

namespace {

// An exclusive lock on a file, held while it lives.
class FileLock {
public:
    explicit FileLock(const fs::path& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

}  // namespace

fs::path sourceDir() {
    if (const char* dir = std::getenv("LEDGERLINE_SOURCE_DIR")) return dir;
    return LEDGERLINE_SOURCE_DIR_DEFAULT;
}

fs::path scratchDir() {
    const char* tmp = std::getenv("LEDGERLINE_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::path(LEDGERLINE_TEST_TMP_DEFAULT);
    // Outside a test (a suite's set-up) the folder is the suite's and this
    // process's own: ctest runs each test of a suite in a process of its own,
    // side by side, and each sets the suite up.
    const auto* unit = ::testing::UnitTest::GetInstance();
    const auto* info = unit->current_test_info();
    const auto* suite = unit->current_test_suite();
    std::string name = info    ? std::string(info->test_suite_name()) + "." + info->name()
                       : suite ? std::string(suite->name()) + ".set-up." + std::to_string(getpid())
                               : "no-test." + std::to_string(getpid());
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path dir = base / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

CommandResult run(const std::vector<std::string>& argv) {
    CommandResult result;
    if (argv.empty()) return result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(pipeFds[0], buf.data(), buf.size())) > 0) result.output.append(buf.data(), size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

CommandResult runPython(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv{systemPython(), "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

}  // namespace ledgerline::test

// glibc's newlocale keeps a copy of LOCPATH's folder list for the life of the
// process (set by provideLocale): not ours to free, so the leak checker of the
// sanitizer build is told to pass over it (glibc's __argz_add_sep, which some
// symbolizers name argz_add_sep).
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace ledgerline::test {

bool provideLocale(const std::string& name) {
    auto available = [&] {
        locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t(0));
        if (locale) freelocale(locale);
        return locale != locale_t(0);
    };
    if (available()) return true;
    if (!haveProgram("localedef")) return false;
    const char* tmp = std::getenv("LEDGERLINE_TEST_TMP");
    fs::path dir = (tmp ? fs::path(tmp) : fs::path(LEDGERLINE_TEST_TMP_DEFAULT)) / "locales";
    fs::create_directories(dir);
    {
        FileLock lock(dir / "lock");
        const size_t dot = name.find('.');
        if (!fs::exists(dir / name))
            run({"localedef", "-i", name.substr(0, dot), "-f", dot == std::string::npos ? "UTF-8" : name.substr(dot + 1),
                 (dir / name).string()});
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return available();
}

namespace {

// LibreOffice's program itself: the soffice script and its launcher add two
// seconds to every start.
std::string sofficeProgram() {
    const char* program = "/usr/lib/libreoffice/program/soffice.bin";
    return access(program, X_OK) == 0 ? program : "soffice";
}

// A profile that LibreOffice has set up, made once per build tree and copied
// for each start: a fresh profile costs LibreOffice a start of its own.
fs::path sofficeProfileTemplate() {
    const char* tmp = std::getenv("LEDGERLINE_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::path(LEDGERLINE_TEST_TMP_DEFAULT);
    fs::path made = base / "lo-profile-template";
    if (fs::exists(made / "ready")) return made;
    fs::create_directories(base);
    FileLock lock(base / "lo-profile-template.lock");
    if (fs::exists(made / "ready")) return made;
    fs::path staging = base / ("lo-profile-template." + std::to_string(getpid()));
    fs::remove_all(staging);
    // The first start of a fresh profile sets it up and asks for a restart.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto r = run({sofficeProgram(), "-env:UserInstallation=file://" + fs::absolute(staging).string(),
                      "--headless", "--norestore", "--terminate_after_init"});
        if (r.status == 0) {
            writeFile(staging / "ready", "");
            fs::remove_all(made);
            fs::rename(staging, made);
            return made;
        }
    }
    fs::remove_all(staging);
    return {};
}

// Conversions are answered from a cache shared by build trees when the same
// files are converted the same way again (the Release and the sanitizer runs
// of one test save the same bytes): LibreOffice's answer depends on the bytes.
fs::path oracleCacheDir() {
    if (const char* dir = std::getenv("LEDGERLINE_ORACLE_CACHE")) return dir;
    return LEDGERLINE_ORACLE_CACHE_DEFAULT;
}

std::string conversionKey(const std::vector<fs::path>& inputs, const std::string& format) {
    std::string material = format;
    for (const fs::path& input : inputs) {
        material += '\0' + input.filename().string() + '\0' + readFile(input);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(material.data(), material.size(), digest, &size, EVP_sha256(), nullptr);
    std::string key;
    for (unsigned char b : std::string_view(reinterpret_cast<const char*>(digest), size)) {
        static const char hex[] = "0123456789abcdef";
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

}  // namespace

std::vector<fs::path> sofficeConvertAll(const std::vector<fs::path>& inputs, const std::string& format,
                                        const fs::path& outDir) {
    fs::create_directories(outDir);
    std::string ext = format.substr(0, format.find(':'));
    std::vector<fs::path> outs;
    for (const fs::path& input : inputs)
        outs.push_back(outDir / input.filename().replace_extension(ext));
    auto allThere = [&] {
        return std::all_of(outs.begin(), outs.end(), [](const fs::path& p) { return fs::exists(p); });
    };
    const fs::path cache = oracleCacheDir();
    fs::path entry;
    if (!cache.empty()) {
        entry = cache / conversionKey(inputs, format);
        if (fs::exists(entry / "complete")) {
            for (const fs::path& out : outs)
                fs::copy_file(entry / out.filename(), out, fs::copy_options::overwrite_existing);
            return outs;
        }
    }
    fs::path profile = outDir / "lo-profile";
    fs::remove_all(profile);
    if (fs::path made = sofficeProfileTemplate(); !made.empty())
        fs::copy(made, profile, fs::copy_options::recursive);
    else
        fs::create_directories(profile);
    // A busy machine now and then makes LibreOffice give up while it sets up a
    // fresh profile; a second start with the same profile goes through.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<std::string> argv{sofficeProgram(),
                                      "-env:UserInstallation=file://" + fs::absolute(profile).string(),
                                      "--headless", "--norestore", "--convert-to", format, "--outdir",
                                      outDir.string()};
        for (const fs::path& input : inputs)
            argv.push_back(input.string());
        auto r = run(argv);
        if (r.status == 0 && allThere()) {
            if (!entry.empty()) {
                fs::path staging = entry.string() + "." + std::to_string(getpid());
                fs::create_directories(staging);
                for (const fs::path& out : outs)
                    fs::copy_file(out, staging / out.filename(), fs::copy_options::overwrite_existing);
                writeFile(staging / "complete", "");
                std::error_code ec;
                fs::rename(staging, entry, ec);
                if (ec) fs::remove_all(staging);
            }
            return outs;
        }
        std::fprintf(stderr, "soffice attempt %d failed (status %d): %s\n", attempt + 1, r.status, r.output.c_str());
    }
    for (fs::path& out : outs)
        if (!fs::exists(out)) out.clear();
    return outs;
}

fs::path sofficeConvert(const fs::path& input, const std::string& format, const fs::path& outDir) {
    return sofficeConvertAll({input}, format, outDir).front();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace ledgerline::test
