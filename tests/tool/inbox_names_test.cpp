#include "tool/platform/inbox_names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vant::tool::platform {
namespace {

using Name = InboxNames::Name;

Name name_of(const std::string& text) {
    return std::filesystem::path(text).native();
}

// An inbox whose files the test puts and removes, and what a watch of it knows: the test plays the
// platform, announcing some changes and dropping others.
class Inbox {
  public:
    // Files already there when the watch starts.
    explicit Inbox(const std::vector<std::string>& present) {
        std::vector<Name> names;
        for (const auto& name : present) {
            put(name, 0);
            names.push_back(name_of(name));
        }
        names_.emplace(names, [this](const Name& name) {
            const auto file = files_.find(name);
            return file == files_.end() ? std::nullopt : std::optional(file->second);
        });
    }

    // A new file lands under the name, in place of any there; its entry changed at `changed`.
    void put(const std::string& name, std::int64_t changed) {
        files_[name_of(name)] = {.identity = {.volume = 1, .file = ++files_made_}, .changed = changed};
    }
    void remove(const std::string& name) { files_.erase(name_of(name)); }

    void announce_arrival(const std::string& name) { names_->arrived(name_of(name)); }
    void announce_leaving(const std::string& name) { names_->left(name_of(name)); }
    void rescan() {
        std::vector<Name> now;
        for (const auto& [name, file] : files_) {
            now.push_back(name);
        }
        names_->rescanned(now);
    }
    // The changes queued before the rescan read the inbox have been taken.
    void catch_up() { names_->caught_up(); }
    void settle() { names_->settle(); }
    void rescan_and_settle() {
        rescan();
        catch_up();
        settle();
    }

    std::vector<std::string> reported() {
        std::vector<std::string> names;
        while (names_->has_arrivals()) {
            names.push_back(names_->take_arrival());
        }
        return names;
    }

  private:
    std::map<Name, InboxFile> files_;
    std::uint64_t files_made_ = 0;
    std::optional<InboxNames> names_;
};

// Every message is reported once, in the order it arrived: as the platform announces them, and after it
// dropped changes, as far as the changes that came while the inbox was read again and the file system
// can tell.
TEST(InboxNames, ReportsEveryMessageOnceInTheOrderItArrived) {
    const struct {
        const char* description;
        std::vector<std::string> present;
        std::function<void(Inbox&)> steps;
        std::vector<std::string> reported;
    } cases[] = {
        {"finished under a hidden name, then renamed; the hidden name is no message",
         {},
         [](Inbox& inbox) {
             inbox.put(".b.part", 1);
             inbox.announce_arrival(".b.part");
             inbox.remove(".b.part");
             inbox.announce_leaving(".b.part");
             inbox.put("b", 1);
             inbox.announce_arrival("b");
             inbox.put("a", 2);
             inbox.announce_arrival("a");
         },
         {"b", "a"}},
        {"landed while the watch started, so there at its start and announced after",
         {"before", "while"},
         [](Inbox& inbox) { inbox.announce_arrival("while"); },
         {"while"}},
        {"a rescan: what came meanwhile by its change, then by name, and nothing known again",
         {"before"},
         [](Inbox& inbox) {
             inbox.put("known", 1);
             inbox.announce_arrival("known");
             inbox.put("c", 3);
             inbox.put("b", 2);
             inbox.put("a", 3);
             inbox.put(".hidden", 2);
             inbox.rescan_and_settle();
             inbox.put("d", 4);
             inbox.rescan_and_settle();
         },
         {"known", "b", "a", "c", "d"}},
        {"what came before the rescan read the inbox is in order of its change, announced or not",
         {},
         [](Inbox& inbox) {
             for (const auto& [name, changed] : {std::pair{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}) {
                 inbox.put(name, changed);
             }
             inbox.rescan();
             inbox.announce_arrival("d"); // queued after the first drops, before more were dropped
             inbox.announce_arrival("b");
             inbox.catch_up();
             inbox.settle();
         },
         {"a", "b", "c", "d"}},
        {"the changes that came while the rescan read the inbox tell the order of what they announce",
         {},
         [](Inbox& inbox) {
             inbox.put("dropped", 1);
             inbox.put("b", 5);
             inbox.rescan();
             inbox.catch_up();
             inbox.put("a", 5); // came after "b", once the rescan had read past its place
             inbox.announce_arrival("b");
             inbox.announce_arrival("a");
             inbox.settle();
         },
         {"dropped", "b", "a"}},
        {"changes dropped again while those were taken: all of it in order of its change",
         {},
         [](Inbox& inbox) {
             inbox.put("a", 1);
             inbox.put("late", 5);
             inbox.rescan();
             inbox.catch_up();
             inbox.put("announced", 4);
             inbox.announce_arrival("announced");
             inbox.put("early", 3); // came before "late", but after the rescan had read past its place
             inbox.rescan_and_settle();
         },
         {"a", "early", "announced", "late"}},
        {"a change that announces what the rescan reported, late",
         {},
         [](Inbox& inbox) {
             inbox.put("a", 1);
             inbox.rescan_and_settle();
             inbox.announce_arrival("a");
         },
         {"a"}},
        {"a file put in place of one the rescan reported is a new message",
         {},
         [](Inbox& inbox) {
             inbox.put("a", 1);
             inbox.rescan_and_settle();
             inbox.put("a", 2);
             inbox.announce_arrival("a"); // the first file's, late
             inbox.announce_arrival("a"); // the second's
         },
         {"a", "a"}},
        {"a name the rescan reported that left and came back is a new message",
         {},
         [](Inbox& inbox) {
             inbox.put("a", 1);
             inbox.rescan_and_settle();
             inbox.remove("a");
             inbox.announce_leaving("a");
             inbox.put("a", 2);
             inbox.announce_arrival("a");
         },
         {"a", "a"}},
        {"a file the rescan reported that has gone again is not announced again",
         {},
         [](Inbox& inbox) {
             inbox.put("a", 1);
             inbox.rescan_and_settle();
             inbox.remove("a");
             inbox.announce_arrival("a");
             inbox.announce_leaving("a");
         },
         {"a"}},
        {"a file the rescan found that left before the changes were taken came all the same",
         {},
         [](Inbox& inbox) {
             inbox.put("a", 1);
             inbox.rescan();
             inbox.catch_up();
             inbox.remove("a");
             inbox.announce_leaving("a");
             inbox.put("a", 2);
             inbox.announce_arrival("a");
             inbox.settle();
         },
         {"a", "a"}},
    };
    for (const auto& [description, present, steps, reported] : cases) {
        Inbox inbox(present);
        steps(inbox);
        EXPECT_EQ(inbox.reported(), reported) << description;
    }
}

} // namespace
} // namespace vant::tool::platform
