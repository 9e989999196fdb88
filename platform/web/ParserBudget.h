#pragma once

#include <gumbo.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace web {

// gumbo's allocator for one parse, and the bounds of HTMLBounds checked on
// what gumbo builds, where it builds it: gumbo calls the allocator for every
// element, text, attribute and tag it reads, so a parse that runs away is
// seen at its next allocation, whatever the markup.
//
// It holds every block gumbo allocates, with the bytes held, and watches
// the tree grow: a block the size of a node is cleared when it is handed
// out, and once gumbo has put it in the tree (its parent's children hold it
// at its index) it is taken for a node, its depth its parent's and one or,
// where that passes the bound, found by walking its parents. Past a bound
// the allocator jumps back to where the parse started (only gumbo's C
// frames lie between, nothing there to unwind); the budget then frees all
// of it at once, never through gumbo's recursive free.
//
// Everything it counts follows from the page alone, so a page is refused or
// read the same way on every machine.
class ParserBudget {
public:
    enum class Passed { none, memory, allocations, depth, attributes, attributeComparisons };

    ParserBudget();
    ~ParserBudget();
    ParserBudget(const ParserBudget&) = delete;
    ParserBudget& operator=(const ParserBudget&) = delete;

    // Points gumbo's allocator at this budget.
    void install(GumboOptions& options);

    // gumbo's parse, or null when it passed a bound. Call once.
    GumboOutput* parse(const GumboOptions& options, const char* html, std::size_t length);

    Passed passed() const { return passed_; }
    // Why the page is refused, naming the bound; empty while none passed.
    std::string reason() const;

    // What the parse built, up to where it stopped.
    std::size_t attributeComparisons() const { return comparisons_; }
    std::size_t held() const { return held_; }
    std::size_t allocations() const { return allocations_; }

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
        std::size_t size;
        // Of a block confirmed as a node: its depth (the document 0); of any
        // other block, unknownDepth.
        std::uint32_t depth;
    };
    static constexpr std::uint32_t unknownDepth = UINT32_MAX;

    static void* allocate(void* userdata, std::size_t size);
    static void deallocate(void* userdata, void* pointer);

    // Takes for nodes the blocks gumbo has put in the tree since the last
    // call; false when one of them passes a bound.
    bool settle();
    // What a pending block with a parent is: a node in the tree (confirmed,
    // with the unconfirmed nodes above it), a node gumbo has not finished
    // putting there (kept pending), no node (forgotten), or a node past a
    // bound.
    enum class Seen { inTree, notYet, noNode, pastBound };
    Seen confirm(GumboNode* node);
    // The depth of a confirmed node where the tree holds it now (more than
    // the bound when deeper), kept for the nodes confirmed above it.
    std::size_t depthNow(const GumboNode* node);
    // Counts one attribute gumbo allocates; false past a bound.
    bool countAttribute();
    static Block* blockOf(const void* payload) { return static_cast<Block*>(const_cast<void*>(payload)) - 1; }

    std::jmp_buf abandon_;
    Passed passed_ = Passed::none;
    std::size_t held_ = 0;
    std::size_t allocations_ = 0;
    Block* blocks_ = nullptr;

    // Blocks of a node's size, alive; only these are read as nodes.
    std::unordered_set<const void*> nodeSized_;
    // Those not yet seen in the tree, oldest first.
    std::vector<GumboNode*> pending_;
    const GumboNode* document_ = nullptr;
    const GumboNode* html_ = nullptr;
    const GumboNode* body_ = nullptr;
    // Attributes allocated since the last node was put in the tree or the
    // last attribute freed: those of the tag being read.
    std::size_t attributesInTag_ = 0;
    std::size_t comparisons_ = 0;
};

}  // namespace web
