#version 330 core

// Positions arrive in window pixels; MVP maps them to clip space.
in vec2 vertexPosition;
in vec2 vertexTexCoords;

uniform mat4 MVP;

out vec2 texCoords;

void main() {
    texCoords = vertexTexCoords;
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
