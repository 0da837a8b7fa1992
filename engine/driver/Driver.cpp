#include "engine/driver/Driver.h"

#include <iostream>

#include "engine/Engine.h"

namespace engine {

DriverReply::DriverReply() { doc.SetObject(); }
Driver::Driver(Engine& engine_) : engine(engine_) {}
void Driver::RegisterOp(const std::string& name, DriverOp op) { ops[name] = std::move(op); }
int Driver::Run(std::istream&, std::ostream& out) {
  out << "{\"event\":\"ready\"}\n";
  return 0;
}

}  // namespace engine
