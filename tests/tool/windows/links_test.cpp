// The tool in a vantery that others write, where links stand: on Windows too nothing outside the
// directories the tool opened may change. Under wine, where these tests run, the only links are the
// host's symbolic links, made through its own file system: wine makes none itself
// (CreateSymbolicLinkW reports success and makes nothing; FSCTL_SET_REPARSE_POINT is not supported).
// Wine follows each of them and removes by the name it resolved, so there the tool refuses a link it
// would remove (Windows removes the link itself), and what the link leads to stays.

#include "tool_test_support.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::contains;
using testing::content_of;
using testing::put_file;

// The host system below wine, whose programs run to their end.
class WineHost {
  public:
    // Nothing where the tests do not run under wine.
    static std::optional<WineHost> find() {
        const auto spawn = reinterpret_cast<Spawn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
        const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (spawn == nullptr || unix_name == nullptr) {
            return std::nullopt;
        }
        return WineHost(spawn, unix_name);
    }

    // A symbolic link of the host at `link`, to `target`.
    void link(const fs::path& link, const fs::path& target) const {
        run({"/bin/ln", "-s", "--", unix_path(target), unix_path(link)});
    }

    void rename(const fs::path& from, const fs::path& to) const {
        run({"/bin/mv", "--", unix_path(from), unix_path(to)});
    }

  private:
    using Spawn = LONG (*)(char* const* arguments, int wait);
    using UnixName = char* (*)(const wchar_t* path);

    WineHost(Spawn spawn, UnixName unix_name)
        : spawn_(spawn)
        , unix_name_(unix_name) {}

    std::string unix_path(const fs::path& path) const {
        char* name = unix_name_(path.c_str());
        std::string text = name == nullptr ? "" : name;
        HeapFree(GetProcessHeap(), 0, name);
        EXPECT_FALSE(text.empty()) << "no host path for " << path;
        return text;
    }

    void run(std::vector<std::string> arguments) const {
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(spawn_(argv.data(), TRUE), 0) << fmt::format("{}", fmt::join(arguments, " "));
    }

    Spawn spawn_;
    UnixName unix_name_;
};

// Each file below the directory with its content: what a run must leave as it was.
std::map<fs::path, std::string> everything_in(const fs::path& directory) {
    std::map<fs::path, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        found[entry.path().lexically_relative(directory)] =
            entry.is_regular_file() ? content_of(entry.path()) : "<directory>";
    }
    return found;
}

struct Home : testing::PrivateHome {
    WineHost host;
    fs::path outside = path() / "outside";

    explicit Home(WineHost host)
        : host(host) {
        put_file(outside / "ready", "");
        put_file(outside / "info.json", R"({"vant_id":"p"})");
        put_file(outside / "files" / "kept.msg", "stays outside");
    }

    fs::path perch() const { return vantery() / "p"; }

    // A run of the tool that ends by itself within the limit.
    process::RunResult run(const std::vector<std::string>& arguments) const {
        auto command = testing::tool_command(*this, arguments);
        command.time_limit(60s);
        auto result = process::run(command);
        EXPECT_TRUE(result) << result.error().message();
        EXPECT_FALSE(result && result->timed_out) << "the tool waited for ever";
        return result ? *result : process::RunResult{};
    }
};

const std::vector<std::string> poll_p = {"poll", "p", "--once", "--pulse-interval", "0"};
const std::vector<std::string> setup_p = {"poll", "p", "--setup", "--once", "--pulse-interval", "0"};

struct PlantedLink {
    const char* description;
    std::function<void(const Home&)> plant;
    std::vector<std::string> run;
    fs::path named; // the place the error names
};

TEST(PlantedLinks, AreRefusedByNameAndNothingOutsideChanges) {
    const auto host = WineHost::find();
    if (!host) {
        GTEST_SKIP() << "the links are made through wine's host";
    }
    const PlantedLink cases[] = {
        {"ready, to a file outside",
         [](const Home& home) {
             fs::create_directories(home.perch());
             home.host.link(home.perch() / "ready", home.outside / "ready");
         },
         poll_p, fs::path("p") / "ready"},
        {"info.json, to a file outside",
         [](const Home& home) {
             fs::create_directories(home.perch());
             home.host.link(home.perch() / "info.json", home.outside / "info.json");
         },
         poll_p, fs::path("p") / "info.json"},
        {"the perch, to a directory outside",
         [](const Home& home) {
             fs::create_directories(home.vantery());
             home.host.link(home.perch(), home.outside);
         },
         poll_p, fs::path("vantery") / "p"},
        {"the inbox, to a directory outside",
         [](const Home& home) {
             fs::create_directories(home.perch());
             home.host.link(home.perch() / "inbox", home.outside / "files");
         },
         setup_p, fs::path("p") / "inbox"},
        {"a link to a directory outside, in the inbox",
         [](const Home& home) {
             fs::create_directories(home.perch() / "inbox");
             home.host.link(home.perch() / "inbox" / "elsewhere", home.outside / "files");
         },
         setup_p, fs::path("inbox") / "elsewhere"},
        {"a link to a file outside, in the inbox",
         [](const Home& home) {
             fs::create_directories(home.perch() / "inbox");
             home.host.link(home.perch() / "inbox" / "kept.msg", home.outside / "files" / "kept.msg");
         },
         setup_p, fs::path("inbox") / "kept.msg"},
    };
    for (const auto& link : cases) {
        SCOPED_TRACE(link.description);
        Home home(*host);
        link.plant(home);
        const auto outside_before = everything_in(home.outside);

        const auto run = home.run(link.run);

        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(contains(run.standard_error, link.named.string() + ": a symbolic link"))
            << run.standard_error;
        EXPECT_EQ(everything_in(home.outside), outside_before);
    }
}

// Waits until `file` appears in its directory, which exists already.
void wait_for(const fs::path& file, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const HANDLE changes =
        FindFirstChangeNotificationW(file.parent_path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(changes, INVALID_HANDLE_VALUE);
    while (!fs::exists(file)) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms || WaitForSingleObject(changes, static_cast<DWORD>(left.count())) != WAIT_OBJECT_0 ||
            !FindNextChangeNotification(changes)) {
            break;
        }
    }
    FindCloseChangeNotification(changes);
    ASSERT_TRUE(fs::exists(file)) << file << " did not appear";
}

// A perch moved away while a poll listens, and a link to a copy of it put in its place: the poll ends,
// and must not take the copy's ready marker for its own.
TEST(MovedPerch, WhatTakesItsPlaceIsNotTouched) {
    const auto host = WineHost::find();
    if (!host) {
        GTEST_SKIP() << "the links are made through wine's host";
    }
    Home home(*host);
    fs::create_directories(home.perch());
    auto poll = std::async(std::launch::async, [&] { return home.run({"poll", "p", "--once"}); });
    ASSERT_NO_FATAL_FAILURE(wait_for(home.perch() / "info.json", 60s));

    put_file(home.outside / "info.json", content_of(home.perch() / "info.json"));
    const auto outside_before = everything_in(home.outside);
    home.host.rename(home.perch(), home.vantery() / "p.moved");
    home.host.link(home.perch(), home.outside);
    const auto run = poll.get();

    EXPECT_EQ(run.exit_code, 1) << run.standard_error;
    EXPECT_TRUE(contains(run.standard_error, "moved away")) << run.standard_error;
    EXPECT_EQ(everything_in(home.outside), outside_before);
}

} // namespace
} // namespace vant::tool
