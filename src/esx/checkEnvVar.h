#pragma once

// True when the named environment variable is defined, whatever its value
// (an empty value counts as defined).
bool checkEnvVar(char const* name);
