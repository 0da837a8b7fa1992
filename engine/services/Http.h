#pragma once

// Everything a caller needs for HTTP in one include.
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"
