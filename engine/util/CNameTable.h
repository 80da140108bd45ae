#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The name hash of the registries: h = h * 131 + c over the name's bytes taken
// as signed chars, in 32-bit wrap-around arithmetic, masked to 31 bits. The
// empty name (and null) hashes to 0.
int StrHash(const char* name);

// A small chained hash table from names to values, shared by CVariableTable and
// CCreatorMgr. The hash picks the bucket; the stored name decides the match, so
// two names with one hash stay two entries. New entries go to the head of their
// bucket, and a name inserted twice is found at its latest value.
template <class V>
class CNameTable {
    struct SNode {
        int hash = 0;
        std::string name;
        V value{};
        std::unique_ptr<SNode> next;
    };

    static constexpr int kInitialBucketCount = 3;

    int (*m_hash)(const char*) = &StrHash;
    std::vector<std::unique_ptr<SNode>> m_buckets = std::vector<std::unique_ptr<SNode>>(kInitialBucketCount);
    int m_count = 0;

    int BucketOf(int hash) const { return hash % static_cast<int>(m_buckets.size()); }

    SNode* FindNode(const char* name) const {
        if (name == nullptr) return nullptr;
        const int hash = m_hash(name);
        for (SNode* node = m_buckets[BucketOf(hash)].get(); node != nullptr; node = node->next.get()) {
            if (node->hash == hash && node->name == name) return node;
        }
        return nullptr;
    }

    // Moves every node to its bucket under the new count, keeping the order of
    // nodes that share a bucket so that the latest of equal names stays first.
    void Rebuild(int bucketCount) {
        std::vector<std::unique_ptr<SNode>> buckets(bucketCount);
        std::vector<std::unique_ptr<SNode>*> tails(bucketCount);
        for (int i = 0; i < bucketCount; ++i) tails[i] = &buckets[i];
        for (std::unique_ptr<SNode>& head : m_buckets) {
            while (head) {
                std::unique_ptr<SNode> node = std::move(head);
                head = std::move(node->next);
                const int bucket = node->hash % bucketCount;
                *tails[bucket] = std::move(node);
                tails[bucket] = &(*tails[bucket])->next;
            }
        }
        m_buckets = std::move(buckets);
    }

public:
    CNameTable() = default;
    ~CNameTable() { Clear(); }
    CNameTable(const CNameTable&) = delete;
    CNameTable& operator=(const CNameTable&) = delete;

    V* Find(const char* name) {
        SNode* node = FindNode(name);
        return node != nullptr ? &node->value : nullptr;
    }

    const V* Find(const char* name) const {
        const SNode* node = FindNode(name);
        return node != nullptr ? &node->value : nullptr;
    }

    // Puts the value at the head of its bucket and returns the entry count. A
    // full table (as many entries as buckets) grows to 2 * count + 1 buckets.
    int Insert(const char* name, V value) {
        if (name == nullptr) return m_count;
        auto node = std::make_unique<SNode>();
        node->hash = m_hash(name);
        node->name = name;
        node->value = std::move(value);
        std::unique_ptr<SNode>& head = m_buckets[BucketOf(node->hash)];
        node->next = std::move(head);
        head = std::move(node);
        ++m_count;
        if (m_count == GetBucketCount()) Rebuild(2 * m_count + 1);
        return m_count;
    }

    // Removes the first entry of the name; its value goes to `removed`.
    bool Remove(const char* name, V* removed = nullptr) {
        if (name == nullptr) return false;
        const int hash = m_hash(name);
        for (std::unique_ptr<SNode>* link = &m_buckets[BucketOf(hash)]; *link; link = &(*link)->next) {
            if ((*link)->hash != hash || (*link)->name != name) continue;
            std::unique_ptr<SNode> node = std::move(*link);
            *link = std::move(node->next);
            if (removed != nullptr) *removed = std::move(node->value);
            --m_count;
            return true;
        }
        return false;
    }

    // Calls visit(name, value) for every entry in table order: bucket by
    // bucket, each bucket from its head.
    template <class F>
    void ForEach(F&& visit) const {
        for (const std::unique_ptr<SNode>& head : m_buckets) {
            for (const SNode* node = head.get(); node != nullptr; node = node->next.get()) {
                visit(node->name, node->value);
            }
        }
    }

    void Clear() {
        // Unlinking one node at a time keeps a long bucket from recursing.
        for (std::unique_ptr<SNode>& head : m_buckets) {
            while (head) head = std::move(head->next);
        }
        m_buckets = std::vector<std::unique_ptr<SNode>>(kInitialBucketCount);
        m_count = 0;
    }

    int GetCount() const { return m_count; }
    int GetBucketCount() const { return static_cast<int>(m_buckets.size()); }
};
