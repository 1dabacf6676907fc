#pragma once

#include <QIcon>
#include <QList>

// The 16×16 pictures of the code lists, their menus and the reference lists' commands:
// 0 new, 1 edit, 2 delete, 3 attachment, 4 and 5 the menus' others.
namespace SmallIcons {

inline constexpr int Attachment = 3;

// Loaded once, on first use.
const QList<QIcon>& all();

} // namespace SmallIcons
