/*
 * Opens a LevelDB folder that only its owner may enter, then passes byte strings to and from it. A
 * database is made only through open(), which settles the folder and its mode before LevelDB runs
 * and reports failure by throwing; later calls report through their result and an optional error
 * text. Writes and removals read the shared safe_ flag on each call, so a change applies from the
 * next one.
 */
#include "Manager/KeyValueDatabase.h"

#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace qev {

namespace {

// The slice borrows the text without copying it, so the text must outlive the LevelDB call. The
// explicit length keeps zero bytes intact.
leveldb::Slice levelDBSlice(std::string_view text) {
    return leveldb::Slice(text.data(), text.size());
}

}  // namespace

std::unique_ptr<KeyValueDatabase> KeyValueDatabase::open(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder is owner-only from its creation on, before LevelDB writes
    // anything into it.
    if (!fs::exists(folder, ec)) {
        // A failure here shows up at mkdir, which then finds no parent and throws.
        if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
        // EEXIST is accepted because another process may create the folder between the check and
        // this call.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            throw OpenError("cannot create the store folder " + folder.string() + ": " +
                            std::error_code(errno, std::generic_category()).message());
        }
    }
    if (!fs::is_directory(folder, ec)) throw OpenError("the store path " + folder.string() + " is not a folder");
    // Needed for a folder that existed already, whose mode mkdir did not set.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) throw OpenError("cannot restrict the store folder " + folder.string() + ": " + ec.message());

    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB* db = nullptr;
    const leveldb::Status status = leveldb::DB::Open(options, folder.string(), &db);
    if (!status.ok()) throw OpenError("cannot open the store " + folder.string() + ": " + status.ToString());
    return std::unique_ptr<KeyValueDatabase>(new KeyValueDatabase(folder, db));
}

KeyValueDatabase::KeyValueDatabase(std::filesystem::path path, leveldb::DB* db) : path_(std::move(path)), db_(db) {}

// Defaulted here because deleting the LevelDB handle needs its full type, which the header only
// declares.
KeyValueDatabase::~KeyValueDatabase() = default;

std::optional<std::string> KeyValueDatabase::object(std::string_view key, std::string* error) const {
    std::string value;
    const leveldb::Status status = db_->Get(leveldb::ReadOptions(), levelDBSlice(key), &value);
    if (status.ok()) return value;
    // A missing key is an ordinary answer and leaves `error` untouched.
    if (!status.IsNotFound() && error) *error = status.ToString();
    return std::nullopt;
}

bool KeyValueDatabase::setObject(std::string_view key, std::string_view bytes, std::string* error) {
    leveldb::WriteOptions options;
    options.sync = safe_;
    const leveldb::Status status = db_->Put(options, levelDBSlice(key), levelDBSlice(bytes));
    if (!status.ok() && error) *error = status.ToString();
    return status.ok();
}

bool KeyValueDatabase::removeObject(std::string_view key, std::string* error) {
    leveldb::WriteOptions options;
    options.sync = safe_;
    // LevelDB reports success for a key that is not there, so removing twice returns true both
    // times.
    const leveldb::Status status = db_->Delete(options, levelDBSlice(key));
    if (!status.ok() && error) *error = status.ToString();
    return status.ok();
}

bool KeyValueDatabase::removeAllObjects(std::string* error) {
    // Collecting the deletes in one batch makes the removal atomic: all the keys found go, or
    // none. The iterator sees the database as it was when created, so a key added later by another
    // thread survives.
    leveldb::WriteBatch batch;
    {
        std::unique_ptr<leveldb::Iterator> it(db_->NewIterator(leveldb::ReadOptions()));
        for (it->SeekToFirst(); it->Valid(); it->Next()) batch.Delete(it->key());
        // Valid() also turns false on a read error, so the status tells a full scan from a broken
        // one; nothing has been deleted yet.
        if (!it->status().ok()) {
            if (error) *error = it->status().ToString();
            return false;
        }
    }
    leveldb::WriteOptions options;
    options.sync = safe_;
    const leveldb::Status status = db_->Write(options, &batch);
    if (!status.ok() && error) *error = status.ToString();
    return status.ok();
}

}  // namespace qev
