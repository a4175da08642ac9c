#version 330 core

in vec2 texCoords;

// The glyph texture holds coverage in its red channel.
uniform sampler2D tex0;
uniform vec4 color;

out vec4 fragColor;

void main() {
    fragColor = vec4(color.rgb, color.a * texture(tex0, texCoords).r);
}
