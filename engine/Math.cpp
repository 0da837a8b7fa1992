/*
 * Moves a value towards a target like a critically damped spring, one step per call. The caller
 * keeps velocity between calls and passes it back unchanged; the scalar and vector forms take the
 * same step and differ in their overshoot test.
 */
#include "engine/Math.h"

namespace engine {

namespace {
// Padé approximation of exp(-x) used by critically damped smoothing.
float DampFactor(float omega, float deltaTime) {
    // At x = 1 this gives 1 / 2.715, about 0.368, close to exp(-1).
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    // The floor keeps the division below finite for a zero smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float e = DampFactor(omega, deltaTime);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Going from 0 to 10, an output of 10.2 makes both sides true, so the step lands on 10 with
    // zero velocity.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float e = DampFactor(omega, deltaTime);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    Vec3 output = target + (change + temp) * e;
    // Overshoot: the step crossed the target, so land on it.
    if (Vec3::Dot(target - current, output - target) > 0) {
        output = target;
        velocity = Vec3{0, 0, 0};
    }
    return output;
}

}  // namespace engine
