# Run by the headless editor on a copy of the project (../../bake.sh): builds the level's
# static colliders, bakes a navigation mesh from them for agents of radius 0.3 and height 1.8,
# saves it as res://navmesh.tres and quits. A running game cannot bake in Godot 3.2.
tool
extends EditorPlugin

const Level = preload("res://Level.gd")

func _enter_tree():
	call_deferred("bake")

func bake():
	var root = Spatial.new()
	add_child(root)
	Level.build_static(root)
	var mesh = NavigationMesh.new()
	mesh.set_parsed_geometry_type(NavigationMesh.PARSED_GEOMETRY_STATIC_COLLIDERS)
	mesh.set_collision_mask(Level.WORLD)
	mesh.set_cell_size(0.1)
	mesh.set_cell_height(0.1)
	mesh.set_agent_radius(0.3)
	mesh.set_agent_height(1.8)
	mesh.set_agent_max_climb(0.3)
	mesh.set_agent_max_slope(45)
	NavigationMeshGenerator.bake(mesh, root)
	var polygons = mesh.get_polygon_count()
	var err = ResourceSaver.save("res://navmesh.tres", mesh)
	print("BAKED polygons=%d vertices=%d save=%d" % [polygons, mesh.get_vertices().size(), err])
	get_tree().quit(0 if err == OK and polygons > 0 else 1)
