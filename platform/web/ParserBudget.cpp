#include "web/ParserBudget.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "web/HTMLBounds.h"

namespace web {

namespace {

// gumbo compares a formatting element opened with those of its name in its
// list of active formatting elements, attribute by attribute.
bool budgetIsFormatting(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_A:
        case GUMBO_TAG_B:
        case GUMBO_TAG_BIG:
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_FONT:
        case GUMBO_TAG_I:
        case GUMBO_TAG_NOBR:
        case GUMBO_TAG_S:
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_TT:
        case GUMBO_TAG_U:
            return true;
        default:
            return false;
    }
}

bool budgetIsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The children of a node that can have them; none for text.
const GumboVector* budgetChildren(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
    if (budgetIsElement(node)) return &node->v.element.children;
    return nullptr;
}

// Pending blocks kept waiting for gumbo to put them in the tree. A real node
// is put there within a few allocations; one that waits longer (or a block
// of a node's size that is no node) is confirmed later through its children
// if it is a node, and forgotten if not.
constexpr std::size_t budgetPendingLimit = 32;

}  // namespace

ParserBudget::ParserBudget() = default;

ParserBudget::~ParserBudget() {
    while (blocks_) {
        Block* block = blocks_;
        blocks_ = block->next;
        std::free(block);
    }
}

void ParserBudget::install(GumboOptions& options) {
    options.allocator = &ParserBudget::allocate;
    options.deallocator = &ParserBudget::deallocate;
    options.userdata = this;
}

GumboOutput* ParserBudget::parse(const GumboOptions& options, const char* html, std::size_t length) {
    // A node takes at least three bytes of the page ("<p>", "a<b>").
    nodeSized_.reserve(length / 3 + 16);
    pending_.reserve(budgetPendingLimit);
    if (setjmp(abandon_) != 0) return nullptr;
    GumboOutput* output = gumbo_parse_with_options(&options, html, length);
    // What gumbo put in the tree after its last allocation.
    return settle() ? output : nullptr;
}

std::string ParserBudget::reason() const {
    switch (passed_) {
        case Passed::none:
            break;
        case Passed::memory:
            return "The page needs more than " + std::to_string(HTMLBounds::maxParserMemory >> 20) + " MB to be read.";
        case Passed::allocations:
            return "The page makes the parser build more than " + std::to_string(HTMLBounds::maxAllocations) +
                   " pieces (elements, texts, attributes and copies of them) to be read.";
        case Passed::depth:
            return "The page nests more than " + std::to_string(HTMLBounds::maxDepth) + " elements deep.";
        case Passed::attributes:
            return "The page gives an element more than " + std::to_string(HTMLBounds::maxAttributes) + " attributes.";
        case Passed::attributeComparisons:
            return "The page nests formatting elements of too many attributes to be read (more than " +
                   std::to_string(HTMLBounds::maxAttributeComparisons) + " attribute comparisons).";
    }
    return {};
}

void* ParserBudget::allocate(void* userdata, std::size_t size) {
    auto& budget = *static_cast<ParserBudget*>(userdata);
    if (++budget.allocations_ > HTMLBounds::maxAllocations) {
        budget.passed_ = Passed::allocations;
        std::longjmp(budget.abandon_, 1);
    }
    bool within = false;
    try {
        within = budget.settle() && (size != sizeof(GumboAttribute) || budget.countAttribute());
    } catch (const std::bad_alloc&) {
        budget.passed_ = Passed::memory;
    }
    if (!within) std::longjmp(budget.abandon_, 1);
    if (size > HTMLBounds::maxParserMemory - budget.held_) {
        budget.passed_ = Passed::memory;
        std::longjmp(budget.abandon_, 1);
    }
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!block) {
        budget.passed_ = Passed::memory;
        std::longjmp(budget.abandon_, 1);
    }
    block->previous = nullptr;
    block->next = budget.blocks_;
    block->size = size;
    block->depth = unknownDepth;
    if (budget.blocks_) budget.blocks_->previous = block;
    budget.blocks_ = block;
    budget.held_ += size;
    void* payload = block + 1;
    if (size == sizeof(GumboNode)) {
        // Cleared, so that its parent reads as none until gumbo sets one,
        // whatever the block held before.
        std::memset(payload, 0, size);
        bool noted = true;
        try {
            budget.nodeSized_.insert(payload);
            if (!budget.document_) {
                // gumbo makes the document before any other node.
                budget.document_ = static_cast<const GumboNode*>(payload);
                block->depth = 0;
            } else {
                if (budget.pending_.size() == budgetPendingLimit) budget.pending_.erase(budget.pending_.begin());
                budget.pending_.push_back(static_cast<GumboNode*>(payload));
            }
        } catch (const std::bad_alloc&) {
            noted = false;
        }
        if (!noted) {
            budget.passed_ = Passed::memory;
            std::longjmp(budget.abandon_, 1);
        }
    }
    return payload;
}

void ParserBudget::deallocate(void* userdata, void* pointer) {
    if (!pointer) return;
    auto& budget = *static_cast<ParserBudget*>(userdata);
    Block* block = blockOf(pointer);
    // gumbo frees a tag's attributes only once the tag has been read (one
    // that makes no element, or an attribute html or body held already).
    if (block->size == sizeof(GumboAttribute)) budget.attributesInTag_ = 0;
    if (block->size == sizeof(GumboNode)) {
        budget.nodeSized_.erase(pointer);
        for (auto it = budget.pending_.begin(); it != budget.pending_.end(); ++it) {
            if (*it == pointer) {
                budget.pending_.erase(it);
                break;
            }
        }
        if (pointer == budget.html_) budget.html_ = nullptr;
        if (pointer == budget.body_) budget.body_ = nullptr;
    }
    if (block->previous) {
        block->previous->next = block->next;
    } else {
        budget.blocks_ = block->next;
    }
    if (block->next) block->next->previous = block->previous;
    budget.held_ -= block->size;
    std::free(block);
}

bool ParserBudget::settle() {
    for (std::size_t i = 0; i < pending_.size();) {
        GumboNode* node = pending_[i];
        const Seen seen = node->parent ? confirm(node) : Seen::notYet;
        if (seen == Seen::notYet) {
            ++i;
            continue;
        }
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        if (seen == Seen::pastBound) return false;
    }
    return true;
}

// A node-sized block whose parent field names a node-sized block is a node
// when that parent is one and holds it among its children at its index.
// Parents not yet confirmed (a node that waited out its turn) are confirmed
// first, from the top; a block that is no node is left alone, and a node
// whose place gumbo has not finished making waits for the next look. A node's depth
// is its parent's and one, as it was put in the tree: gumbo moves nodes
// only when it repairs misnested formatting, and never deeper than they
// were (the formatting elements between go, at most three copies come
// back), so the depth kept is never less than the node's. It can be more:
// with a link left open before each block, each block moves up out of the
// link when the next one opens, and the depths kept grow twice as fast as
// the tree. So a depth kept past the bound is found again from the tree
// before the page is refused.
ParserBudget::Seen ParserBudget::confirm(GumboNode* node) {
    // The unconfirmed chain above the node, nearest first.
    GumboNode* chain[HTMLBounds::maxDepth + 2];
    std::size_t length = 0;
    for (GumboNode* at = node;;) {
        if (length == HTMLBounds::maxDepth + 2) {
            passed_ = Passed::depth;
            return Seen::pastBound;
        }
        chain[length++] = at;
        GumboNode* parent = at->parent;
        // A node above without a parent: a piece gumbo builds before it
        // puts it in the tree (the copies of its repair of misnested
        // formatting).
        if (!parent) return Seen::notYet;
        if (!nodeSized_.count(parent)) return Seen::noNode;
        if (blockOf(parent)->depth != unknownDepth) break;
        at = parent;
    }
    for (std::size_t i = length; i-- > 0;) {
        GumboNode* at = chain[i];
        const GumboNode* parent = at->parent;
        const GumboVector* siblings = budgetChildren(parent);
        if (!siblings) return Seen::noNode;
        // gumbo sets a node's parent and index before it adds the node to
        // its parent's children, which may take a larger block: seen then,
        // the node is in the tree once that allocation returns.
        if (at->index_within_parent == siblings->length) return Seen::notYet;
        if (at->index_within_parent > siblings->length || siblings->data[at->index_within_parent] != at) {
            return Seen::noNode;
        }
        // Elements are what gumbo keeps open and checks for scope; text and
        // comments hold nothing.
        std::size_t depth = blockOf(parent)->depth + std::size_t(1);
        if (budgetIsElement(at) && depth > HTMLBounds::maxDepth) {
            // The depth kept for the parent is where gumbo put it; repairs of
            // misnested formatting since may have moved it up.
            depth = depthNow(parent) + 1;
            if (depth > HTMLBounds::maxDepth) {
                passed_ = Passed::depth;
                return Seen::pastBound;
            }
        }
        // What a formatting element opened here is compared with: the
        // attributes of the open elements of its name above it.
        const bool formatting = at->type == GUMBO_NODE_ELEMENT && budgetIsFormatting(at->v.element.tag) &&
                                at->v.element.attributes.length > 0;
        std::size_t alike = 0;
        for (const GumboNode* above = parent; formatting && above && above != document_; above = above->parent) {
            if (above->type == GUMBO_NODE_ELEMENT && above->v.element.tag == at->v.element.tag) {
                alike += above->v.element.attributes.length;
            }
        }
        blockOf(at)->depth = static_cast<std::uint32_t>(depth);
        // gumbo puts a node in the tree only between tags.
        attributesInTag_ = 0;
        if (budgetIsElement(at)) {
            if (at->v.element.attributes.length > HTMLBounds::maxAttributes) {
                passed_ = Passed::attributes;
                return Seen::pastBound;
            }
            if (at->type == GUMBO_NODE_ELEMENT) {
                if (!html_ && parent == document_ && at->v.element.tag == GUMBO_TAG_HTML) html_ = at;
                if (!body_ && html_ && parent == html_ && at->v.element.tag == GUMBO_TAG_BODY) body_ = at;
            }
        }
        if (formatting) {
            comparisons_ += at->v.element.attributes.length * alike;
            if (comparisons_ > HTMLBounds::maxAttributeComparisons) {
                passed_ = Passed::attributeComparisons;
                return Seen::pastBound;
            }
        }
    }
    return Seen::inTree;
}

// Walks the parents up to the document, at most one step past the bound,
// and keeps the depth found for each node confirmed on the way. The walk is
// paid only where a depth kept passes the bound: after it the nodes on the
// way hold their depths as the tree has them, so the elements gumbo puts
// under them next are not walked for again until formatting is repaired
// around them once more, which takes a copy of a formatting element, an
// allocation.
std::size_t ParserBudget::depthNow(const GumboNode* node) {
    // A node in the tree has only nodes above it: gumbo keeps parents
    // alive while they have children.
    const GumboNode* path[HTMLBounds::maxDepth + 1];
    std::size_t length = 0;
    for (const GumboNode* at = node; at != document_; at = at->parent) {
        // Past the bound, or no longer under the document: refused either
        // way, as the depth kept already passed the bound.
        if (!at || length == HTMLBounds::maxDepth + 1) return HTMLBounds::maxDepth + 1;
        path[length++] = at;
    }
    for (std::size_t i = 0; i < length; ++i) {
        Block* block = blockOf(path[i]);
        if (block->depth != unknownDepth) block->depth = static_cast<std::uint32_t>(length - i);
    }
    return length;
}

bool ParserBudget::countAttribute() {
    // The tag read now gives this one; html and body also gather those of
    // later html and body tags, each compared with all they hold.
    ++attributesInTag_;
    const auto heldBy = [](const GumboNode* element) {
        return element ? static_cast<std::size_t>(element->v.element.attributes.length) : 0;
    };
    if (attributesInTag_ > HTMLBounds::maxAttributes || heldBy(html_) > HTMLBounds::maxAttributes ||
        heldBy(body_) > HTMLBounds::maxAttributes) {
        passed_ = Passed::attributes;
        return false;
    }
    return true;
}

}  // namespace web
