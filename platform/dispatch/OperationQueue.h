#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dispatch {

class OperationQueue;

// A unit of work with observable executing / finished / cancelled states.
// The default `start` runs `main` and finishes. An asynchronous operation
// overrides `start` (or `main`) and calls `setExecuting` / `setFinished`
// itself when its work really ends.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    // Called with the key that changed ("isExecuting", "isFinished",
    // "isCancelled"), once before ("will") and once after ("did") the change.
    using StateObserver = std::function<void(Operation&, const std::string& key, bool didChange)>;

    virtual ~Operation() = default;

    virtual void start();
    virtual void main() {}
    virtual void cancel();

    virtual bool isExecuting() const { return executing_; }
    virtual bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }

    // Returns an id for removeStateObserver.
    int addStateObserver(StateObserver observer);
    void removeStateObserver(int id);

protected:
    void setExecuting(bool value);
    void setFinished(bool value);

private:
    void notify(const std::string& key, bool didChange);

    bool executing_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    std::vector<std::pair<int, StateObserver>> observers_;
    int nextObserverId_ = 1;
};

// Runs operations in the order they were added, at most
// `maxConcurrentOperationCount` at a time (1 by default). Operations are
// started from the main queue; the queue holds them until they finish.
// Must be used from the main queue.
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static std::shared_ptr<OperationQueue> make() { return std::shared_ptr<OperationQueue>(new OperationQueue()); }

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const { return maxConcurrent_; }

    void addOperation(const std::shared_ptr<Operation>& operation);
    void cancelAllOperations();

    // Operations not yet finished, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const { return operations().size(); }

private:
    OperationQueue() = default;
    void stateChanged(Operation& operation, const std::string& key);
    void startReady();

    struct Entry {
        std::shared_ptr<Operation> operation;
        int observerId;
        bool startRequested;
    };
    std::vector<Entry> entries_;
    int maxConcurrent_ = 1;
};

}  // namespace dispatch
