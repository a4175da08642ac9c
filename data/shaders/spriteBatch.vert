#version 330 core

// Positions arrive in window pixels, already scaled and rotated; MVP is the sprites' projection.
in vec2 vertexPosition;
in vec2 vertexTexCoords;
in vec4 vertexTint;

uniform mat4 MVP;

out vec2 texCoords;
// One tint per quad: flat, so that no interpolation rounds it.
flat out vec4 tint;

void main() {
    texCoords = vertexTexCoords;
    tint = vertexTint;
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
