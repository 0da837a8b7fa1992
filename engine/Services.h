#pragma once

namespace engine {

class PreferenceStore;
class HttpClient;
class Log;
class Device;
class Random;
class Dates;
class Platform;
class AudioBackend;
class NetworkPump;
class SoundSwitch;
class DisplayChoices;

// The application's services. The app fills in what it has; the engine supplies defaults for
// log, audio, sound switch and display choices when they are left null.
struct Services {
    PreferenceStore* prefs = nullptr;
    HttpClient* http = nullptr;
    Log* log = nullptr;
    Device* device = nullptr;
    Random* random = nullptr;
    Dates* dates = nullptr;
    Platform* platform = nullptr;
    AudioBackend* audio = nullptr;
    NetworkPump* network = nullptr;     // polled every frame; usually the HTTP client
    SoundSwitch* sound = nullptr;       // read by the sound helpers
    DisplayChoices* display = nullptr;  // fullscreen, text size, contrast (Settings)
};

}  // namespace engine
