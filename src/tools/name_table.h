#pragma once
// Entries kept by name, filled by static registrations before main runs: the
// tool's commands and the views `tovlin render` can draw.

#include <QList>
#include <QMap>
#include <QString>

namespace tovlin::tools {

template <class T>  // T has a QString `name`
class NameTable {
 public:
  static void add(T entry) {
    const QString name = entry.name;
    entries().insert(name, std::move(entry));
  }
  // Sorted by name.
  static QList<T> all() { return entries().values(); }
  static const T* find(const QString& name) {
    const auto it = entries().constFind(name);
    return it == entries().constEnd() ? nullptr : &*it;
  }

 private:
  // Built on first use, so registrations in any file's static initialisers find it.
  static QMap<QString, T>& entries() {
    static QMap<QString, T> table;
    return table;
  }
};

}  // namespace tovlin::tools
