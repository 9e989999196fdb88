#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/PlistRules.h"
#include "foundation/PropertyList.h"
#include "foundation/Value.h"

// Internal to PropertyList: what the XML and binary readers share.
namespace foundation::plist {

// A list as read: its value, and where a top dictionary was read entry by
// entry, the entries left out.
struct Reading {
    Value value;
    std::vector<PropertyList::RefusedEntry> refused;
};

// The entries of a top dictionary as they are read. An entry whose key or
// value cannot be held is left out and named once; so is a key written
// twice, with both its values (neither can be told to be the one meant).
// The keys refused so far are kept in a set: a file of many refused
// entries costs no more than one of many good ones.
class TopEntries {
public:
    // `problem`: why the entry's key or value cannot be held, or nullptr.
    void add(std::string key, Value value, const char* problem) {
        if (refusedKeys_.count(key) != 0) return;
        if (auto it = entries_.find(key); it != entries_.end()) {
            entries_.erase(it);
            refuse(std::move(key), kDuplicateKey);
            return;
        }
        if (problem) {
            refuse(std::move(key), problem);
            return;
        }
        entries_.emplace(std::move(key), std::move(value));
    }

    // The reading: with `entryByEntry`, the entries read and those left
    // out; without, the whole dictionary, or the first refusal thrown.
    Reading finish(bool entryByEntry) {
        if (!entryByEntry && !refused_.empty()) refuseList(Code::refused, refused_.front().reason);
        return Reading{Value(std::move(entries_)), std::move(refused_)};
    }

private:
    void refuse(std::string key, const char* reason) {
        // A key that cannot be shown (not UTF-8, holding U+0000) is named
        // by an empty one.
        std::string shown = textRefusal(key) ? std::string() : key;
        refusedKeys_.insert(std::move(key));
        refused_.push_back({std::move(shown), reason});
    }

    Value::Dictionary entries_;
    std::set<std::string, std::less<>> refusedKeys_;
    std::vector<PropertyList::RefusedEntry> refused_;
};

}  // namespace foundation::plist
