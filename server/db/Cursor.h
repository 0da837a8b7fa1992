#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vserver {

// One engine's prepared statement behind Statement: positional binds in call order, rows one by one.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::string& Sql() const = 0;
    virtual void Bind(std::int64_t value) = 0;
    virtual void Bind(std::string_view value) = 0;
    virtual void BindBlob(std::string_view bytes) = 0;
    virtual void BindNull() = 0;
    virtual bool Step() = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    // Ready to be bound and run again.
    virtual void Reset() = 0;
};

}  // namespace vserver
