"""Writes program-icon.svg: a cube built of 3 x 3 x 3 small blocks, three loose tiles off its upper right."""

S = 31  # edge of one block, before projection
COS, SIN = 0.866, 0.5
OX, OY = 86, 156


def point(x, y, z):
    return OX + (x - y) * COS * S, OY + (x + y) * SIN * S - z * S


def face(corners, fill):
    d = " ".join(f"{px:.1f},{py:.1f}" for px, py in (point(*c) for c in corners))
    return f'<polygon points="{d}" fill="{fill}" stroke="#2e2e2e" stroke-width="2"/>'


parts = []
for i in range(3):
    for j in range(3):
        parts.append(face([(3, i, 3 - j), (3, i + 1, 3 - j), (3, i + 1, 2 - j), (3, i, 2 - j)], "#7a7a7a"))
        parts.append(face([(i, 3, 3 - j), (i + 1, 3, 3 - j), (i + 1, 3, 2 - j), (i, 3, 2 - j)], "#9a9a9a"))
        parts.append(face([(i, j, 3), (i + 1, j, 3), (i + 1, j + 1, 3), (i, j + 1, 3)], "#c4c4c4"))
tiles = []
for k, (x, y, z) in enumerate([(3.0, -0.5, 3.5), (3.3, -1.2, 4.1), (3.6, -1.9, 4.7)]):
    tiles.append(face([(x, y, z), (x + 0.8, y, z), (x + 0.8, y + 0.8, z), (x, y + 0.8, z)], "#b0b0b0"))

svg = f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <!-- The program file's icon: a cube of small blocks with three tiles floating off its corner. -->
  <g opacity="0.85">
    {"".join(parts)}
  </g>
  <g opacity="0.75">
    {"".join(tiles)}
  </g>
</svg>
'''
open(__file__.replace(".py", ".svg"), "w").write(svg)
