/*
 * Stores terms either in raw inline slots, built and destroyed by hand, or in a vector; `onHeap_`
 * tells which is live and `size_` counts the terms in both cases. Once on the heap, a list stays
 * there even when cleared or shrunk; only a move, out of it or into it, can bring it back inline.
 * While a list is inline, `heap_` is empty, which moveToHeap relies on.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "layout/Term.h"

namespace layout {

// The terms of an expression or a constraint. Up to four are stored inline,
// which covers what screens write (`a.left == b.right + 8` has three, a
// centre four), so building an expression or a constraint allocates no term
// storage; longer ones move to the heap.
class TermList {
public:
    static constexpr std::size_t kInline = 4;

    TermList() = default;
    TermList(const std::vector<Term>& terms) {  // NOLINT: implicit by design
        reserve(terms.size());
        for (const Term& t : terms) push_back(t);
    }
    TermList(std::initializer_list<Term> terms) {
        reserve(terms.size());
        for (const Term& t : terms) push_back(t);
    }
    // Storage follows the count, not where `other` keeps its terms: a heap list shrunk to three
    // terms is copied into inline slots.
    TermList(const TermList& other) {
        reserve(other.size_);
        for (const Term& t : other) push_back(t);
    }
    TermList(TermList&& other) noexcept { takeFrom(other); }
    TermList& operator=(const TermList& other) {
        if (this != &other) {
            clear();
            reserve(other.size_);
            for (const Term& t : other) push_back(t);
        }
        return *this;
    }
    TermList& operator=(TermList&& other) noexcept {
        if (this != &other) {
            clear();
            takeFrom(other);
        }
        return *this;
    }
    ~TermList() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    Term* begin() { return data(); }
    Term* end() { return data() + size_; }
    const Term* begin() const { return data(); }
    const Term* end() const { return data() + size_; }
    Term& operator[](std::size_t i) { return data()[i]; }
    const Term& operator[](std::size_t i) const { return data()[i]; }

    void push_back(const Term& t) {
        if (onHeap_) {
            heap_.push_back(t);
        } else if (size_ < kInline) {
            new (inlineSlot(size_)) Term(t);
        } else {
            moveToHeap(size_ + 1);
            heap_.push_back(t);
        }
        ++size_;
    }

    void reserve(std::size_t n) {
        if (n <= kInline) return;
        if (onHeap_) {
            heap_.reserve(n);
        } else {
            moveToHeap(n);
        }
    }

    // Removes the terms `drop` says so, keeping the order of the others.
    template <class Pred>
    void eraseIf(Pred drop) {
        // `out` trails `it` as the next free place. Dropping b from a, b, c, d moves c to slot 1
        // and d to slot 2, so `kept` is 3 and slot 3 is left to destroy.
        Term* out = begin();
        for (Term* it = begin(); it != end(); ++it) {
            if (drop(*it)) continue;
            if (out != it) *out = std::move(*it);
            ++out;
        }
        const std::size_t kept = static_cast<std::size_t>(out - begin());
        if (onHeap_) {
            heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(kept), heap_.end());
        } else {
            // The tail slots still hold live Term objects, dropped or moved from, so their
            // destructors must run before `size_` stops covering them.
            for (std::size_t i = kept; i < size_; ++i) inlineSlot(i)->~Term();
        }
        size_ = kept;
    }

    void clear() {
        if (onHeap_) {
            heap_.clear();
        } else {
            for (std::size_t i = 0; i < size_; ++i) inlineSlot(i)->~Term();
        }
        size_ = 0;
    }

private:
    Term* inlineSlot(std::size_t i) { return std::launder(reinterpret_cast<Term*>(inline_) + i); }
    const Term* inlineSlot(std::size_t i) const { return std::launder(reinterpret_cast<const Term*>(inline_) + i); }

    Term* data() { return onHeap_ ? heap_.data() : inlineSlot(0); }
    const Term* data() const { return onHeap_ ? heap_.data() : inlineSlot(0); }

    // Call only while inline. Each slot's Term is destroyed right after its move, so once
    // `onHeap_` is set nothing may touch the slots again.
    void moveToHeap(std::size_t capacity) {
        heap_.reserve(capacity);
        for (std::size_t i = 0; i < size_; ++i) {
            heap_.push_back(std::move(*inlineSlot(i)));
            inlineSlot(i)->~Term();
        }
        onHeap_ = true;
    }

    // Leaves `other` empty (inline).
    void takeFrom(TermList& other) {
        // Expects this list to hold no terms: it is either newly made or just cleared by the move
        // assignment.
        if (other.onHeap_) {
            heap_ = std::move(other.heap_);
            onHeap_ = true;
            // A moved-from vector has unspecified contents; clearing it makes sure `other` can
            // grow from empty again.
            other.heap_.clear();
            other.onHeap_ = false;
        } else {
            onHeap_ = false;
            for (std::size_t i = 0; i < other.size_; ++i) {
                new (inlineSlot(i)) Term(std::move(*other.inlineSlot(i)));
                other.inlineSlot(i)->~Term();
            }
        }
        size_ = other.size_;
        other.size_ = 0;
    }

    // Raw bytes rather than an array of Term, which has no default constructor; a slot holds an
    // object only below `size_` and while inline.
    alignas(Term) unsigned char inline_[kInline * sizeof(Term)];
    std::size_t size_ = 0;
    bool onHeap_ = false;
    std::vector<Term> heap_;
};

}  // namespace layout
