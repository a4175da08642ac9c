#version 330 core

// Glyph quads are relative to the pen; translate is the pen position in window pixels.
in vec2 vertexPosition;
in vec2 vertexTexCoords;

uniform mat4 MVP;
uniform vec2 translate;

out vec2 texCoords;

void main() {
    texCoords = vertexTexCoords;
    gl_Position = MVP * vec4(vertexPosition + translate, 0.0, 1.0);
}
