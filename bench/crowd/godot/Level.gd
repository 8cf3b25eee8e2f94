# The static level of the crowd workload: a 24 x 30 floor closed by walls, 12 obstacles and
# 50 trigger volumes. The game scene builds it at start; the bake plugin builds the same
# colliders to bake the navigation mesh from.
extends Reference

const WORLD = 1    # walls, floor, obstacles
const AGENTS = 2   # agents see the world only, never each other
const TRIGGERS = 4

static func box(parent, size, at, layer):
	var body = StaticBody.new()
	body.collision_layer = layer
	body.collision_mask = 0
	var shape = CollisionShape.new()
	var b = BoxShape.new()
	b.extents = size * 0.5
	shape.shape = b
	body.add_child(shape)
	body.translation = at
	parent.add_child(body)
	return body

static func build_static(parent):
	box(parent, Vector3(24, 1, 30), Vector3(0, -0.5, 0), WORLD)  # floor, top at y = 0
	box(parent, Vector3(26, 2, 1), Vector3(0, 1, -15.5), WORLD)
	box(parent, Vector3(26, 2, 1), Vector3(0, 1, 15.5), WORLD)
	box(parent, Vector3(1, 2, 30), Vector3(-12.5, 1, 0), WORLD)
	box(parent, Vector3(1, 2, 30), Vector3(12.5, 1, 0), WORLD)
	for x in [-8.0, 0.0, 8.0]:
		for z in [-11.25, -3.75, 3.75, 11.25]:
			box(parent, Vector3(2, 1, 1), Vector3(x, 0.5, z), WORLD)

static func build_triggers(parent):
	var areas = []
	for x in [-9.6, -4.8, 0.0, 4.8, 9.6]:
		for i in range(10):
			var area = Area.new()
			area.collision_layer = TRIGGERS
			area.collision_mask = AGENTS
			area.monitorable = false
			var shape = CollisionShape.new()
			var b = BoxShape.new()
			b.extents = Vector3(1, 1, 1)
			shape.shape = b
			area.add_child(shape)
			area.translation = Vector3(x, 1, -13.5 + 3 * i)
			parent.add_child(area)
			areas.append(area)
	return areas
