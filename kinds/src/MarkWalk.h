#pragma once
// The one walk over a form's marks, for every front end: depth first in
// child order, over a stack of its own so that no nesting depth exhausts the
// call stack; each object visited once (a page a tab widget also holds as a
// child is not found twice); each control's section its own section mark,
// else the one above it, where an empty mark is the set's own section. A
// front end says only how to find an object's children and read its marks.
#include <QSet>
#include <algorithm>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace velkor::kinds {

// What a front end reads of one object's marks.
struct TMarksRead {
    bool Visit = true;                // false: neither the object nor what lies below it counts
    std::optional<QString> Key;       // its key mark, where it has one (even empty)
    std::optional<QString> Section;   // its section mark, where it has one (even empty)
    bool Descend = true;              // whether its children are walked
};

// The section a control is in: its own section mark where it has one (empty:
// the set's own, given as empty), else the section above it.
inline QString SectionBelow(const std::optional<QString>& AGiven, const QString& AAbove) {
    return AGiven ? *AGiven : AAbove;
}

template <class TNode>
struct TMarkedNode {
    TNode Node;
    QString Section;  // empty: the set's own
    QString Key;
};

// The marked objects below ARoot, in the order a user sees them.
// AChildren(node, push) calls push(child) for each child in order;
// ARead(node) gives a TMarksRead.
template <class TNode, class TChildren, class TRead>
std::vector<TMarkedNode<TNode>> WalkMarks(TNode ARoot, const QString& ARootSection, TChildren&& AChildren,
                                          TRead&& ARead) {
    std::vector<TMarkedNode<TNode>> Found;
    std::vector<std::pair<TNode, QString>> Pending;  // an object and the section above it
    QSet<TNode> Seen;
    const auto PushChildren = [&](TNode AParent, const QString& ASection) {
        const std::size_t First = Pending.size();
        AChildren(AParent, [&](TNode AChild) { Pending.emplace_back(AChild, ASection); });
        std::reverse(Pending.begin() + static_cast<std::ptrdiff_t>(First), Pending.end());  // first child on top
    };
    PushChildren(ARoot, ARootSection);
    while (!Pending.empty()) {
        auto [Node, Above] = std::move(Pending.back());
        Pending.pop_back();
        if (Seen.contains(Node)) continue;
        Seen.insert(Node);
        const TMarksRead Marks = ARead(Node);
        if (!Marks.Visit) continue;
        const QString Section = SectionBelow(Marks.Section, Above);
        if (Marks.Key) Found.push_back({Node, Section, *Marks.Key});
        if (Marks.Descend) PushChildren(Node, Section);
    }
    return Found;
}

}  // namespace velkor::kinds
