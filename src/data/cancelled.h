#pragma once

#include "errors.h"

// Reading stopped because the user cancelled it; nothing is wrong with what was read. The
// readers of list files take `const std::function<bool()>& cancelled` and ask it as they go.
class Cancelled : public AppError
{
public:
    Cancelled()
        : AppError(QStringLiteral("已取消"))
    {
    }
};
