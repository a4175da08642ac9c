#version 330 core

in vec2 texCoords;
flat in vec4 tint;

uniform sampler2D tex0;

out vec4 fragColor;

void main() {
    fragColor = texture(tex0, texCoords) * tint;
}
