// The words an option takes, one table per option read both ways: to parse
// what was given, and to print a value in messages, --help and reports.
#ifndef QUILTMARK_CONVERT_CHOICES_H
#define QUILTMARK_CONVERT_CHOICES_H

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace convert {

// A word and the value it stands for. A table holds a row for every value,
// in the order the help and the messages list them; a later row of a value
// that an earlier row has is an alias, taken but never printed.
template <typename Enum> struct Choice {
    std::string_view name;
    Enum value;
};

template <typename Enum, std::size_t N> using Choices = Choice<Enum>[N];

// A row's word as Qt's text.
inline QLatin1String ChoiceText(std::string_view name) {
    return QLatin1String(name.data(), qsizetype(name.size()));
}

// The value that `name` stands for, spelt exactly; nothing when no row has
// it.
template <typename Enum, std::size_t N>
std::optional<Enum> ChoiceValue(const Choices<Enum, N>& choices, QStringView name) {
    for (const Choice<Enum>& choice : choices)
        if (name == ChoiceText(choice.name)) return choice.value;
    return {};
}

// The name of `value`: its first row's (empty for a value with no row).
template <typename Enum, std::size_t N>
QString ChoiceName(const Choices<Enum, N>& choices, Enum value) {
    for (const Choice<Enum>& choice : choices)
        if (choice.value == value) return ChoiceText(choice.name);
    return {};
}

// `items` as a list ending in "or": "a, b or c"; the one item alone.
inline QString OrList(QStringList items) {
    if (items.isEmpty()) return {};
    const QString last = items.takeLast();
    return items.isEmpty() ? last
                           : QStringLiteral("%1 or %2").arg(items.join(QStringLiteral(", ")), last);
}

// The names, aliases left out, as a list ending in "or", the name of
// `byDefault` followed by " (default)": "none (default), floyd-steinberg or
// ordered".
template <typename Enum, std::size_t N>
QString ChoiceNames(const Choices<Enum, N>& choices,
                    std::type_identity_t<std::optional<Enum>> byDefault = {}) {
    QStringList names;
    for (const Choice<Enum>& choice : choices) {
        if (ChoiceText(choice.name) != ChoiceName(choices, choice.value)) continue; // an alias
        names << ChoiceText(choice.name) +
                     (choice.value == byDefault ? QStringLiteral(" (default)") : QString());
    }
    return OrList(names);
}

} // namespace convert

#endif
