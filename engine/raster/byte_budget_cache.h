// Values kept between frames under a byte budget, the least recently used going first. A value
// tells its own size through byteSize(). Header only: each cache of the rasteriser is one of these
// with its own key.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace raster {

template <class Key, class Value, class KeyHash>
class ByteBudgetCache {
public:
    explicit ByteBudgetCache(std::size_t budgetBytes) : _budget(budgetBytes) {}

    // The kept value, now the most recently used; null when there is none.
    Value* find(const Key& key) {
        const auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _entries.splice(_entries.begin(), _entries, it->second);
        return &it->second->value;
    }

    // Keeps `value` as the most recently used, first dropping the least recently used entries
    // that leave it no room. Pointers handed out before are then no longer valid.
    Value& insert(const Key& key, Value value) {
        erase(key);
        while (!_entries.empty() && _bytes + value.byteSize() > _budget) dropLeastRecentlyUsed();
        return keep(key, std::move(value));
    }

    // Keeps `value` (in place of the key's old value) and drops nothing, so that the pointers
    // handed out since the last trim() stay valid; the budget holds again at trim().
    Value& insertKeepingOthers(const Key& key, Value value) {
        if (const auto it = _index.find(key); it != _index.end()) {
            _bytes -= it->second->value.byteSize();
            it->second->value = std::move(value);
            _bytes += it->second->value.byteSize();
            _entries.splice(_entries.begin(), _entries, it->second);
            return it->second->value;
        }
        return keep(key, std::move(value));
    }

    // Drops the least recently used entries until the cache is within its budget; how many went.
    std::size_t trim() {
        std::size_t dropped = 0;
        for (; _bytes > _budget && !_entries.empty(); ++dropped) dropLeastRecentlyUsed();
        return dropped;
    }

    void clear() {
        _index.clear();
        _entries.clear();
        _bytes = 0;
    }

    std::size_t budget() const { return _budget; }
    std::size_t bytes() const { return _bytes; }
    std::size_t entries() const { return _entries.size(); }

private:
    struct Entry {
        Key key;
        Value value;
    };

    void erase(const Key& key) {
        const auto it = _index.find(key);
        if (it == _index.end()) return;
        _bytes -= it->second->value.byteSize();
        _entries.erase(it->second);
        _index.erase(it);
    }

    void dropLeastRecentlyUsed() {
        _bytes -= _entries.back().value.byteSize();
        _index.erase(_entries.back().key);
        _entries.pop_back();
    }

    Value& keep(const Key& key, Value value) {
        _bytes += value.byteSize();
        _entries.push_front(Entry{key, std::move(value)});
        _index.emplace(key, _entries.begin());
        return _entries.front().value;
    }

    std::size_t _budget;
    std::size_t _bytes = 0;
    std::list<Entry> _entries;  // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, KeyHash> _index;
};

}  // namespace raster
