#!/usr/bin/env python3
"""Writes the sample directory of shareware authors and products in resources/directory/.

The output is committed: an editor may replace authors.tsv and products.tsv with real data in the
same columns, and the build turns whatever is there into the embedded datafile. Everything here is
invented: people, companies, products, streets and telephone numbers; web addresses lie in the
example.com, example.net and example.org domains only.

The generator is deterministic: it draws from its own SplitMix64 stream with a fixed seed, so the
same version of this file writes the same bytes on every machine and Python version.

Stored order: authors by name and products by name, both without regard to case in the system's
text order (the lists show the rows as stored), ties broken by author id and then seq. The seq
numbers of one author's products follow that same name order, so an author's products also run in
ascending seq and the details report numbers them in order.

Usage: gen_directory.py [--authors M] [--products N] [--seed S] [--out DIR]

Without options it writes the committed sample (4000 authors and the products they draw) to
resources/directory beside this tools/ folder. With them it writes a directory of M authors and
exactly N products (both at least 1, N may be left to the draw) from seed S, with the sample's
columns, mix and rules, for trying the system at other sizes: larger directories hold more
namesakes, companies of one name and products of one name, as large catalogues do.
"""

import argparse
import functools
import os
import sys
import unicodedata

SEED = 20000101
AUTHOR_COUNT = 4000
# The sample's companies with several authors hold this many of its authors.
GROUPED_AUTHORS = 430
# Draws of a new name before a repeated one is taken: a directory far larger than the sample runs
# out of names nobody has.
NAME_TRIES = 200
STRUCTURE = ("authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,city_zip:S,"
             "country:S,phone:S,fax:S],"
             "products[id:I,seq:I,product:S,url:S,one_liner:S,keywords:S,graphic:S,machines:I]")
AUTHOR_COLUMNS = ["id", "author", "company", "website", "address_1", "address_2", "city_zip",
                  "country", "phone", "fax"]
PRODUCT_COLUMNS = ["id", "seq", "product", "url", "one_liner", "keywords", "graphic", "machines"]

DOS, WIN, OS2, MAC, UNIX, WEB = 1, 2, 4, 8, 16, 32

MASK64 = (1 << 64) - 1
# Rng.below's rejection limit for each n it has been asked for.
LIMITS = {}


class Rng:
    """SplitMix64, so that the output does not depend on the Python version's random module."""

    def __init__(self, seed):
        self.state = seed & MASK64

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        limit = LIMITS.get(n)
        if limit is None:
            limit = LIMITS[n] = (1 << 64) - (1 << 64) % n
        while True:
            # next64, written out: most of the generator's time is spent here.
            state = self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
            z = ((state ^ (state >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
            x = z ^ (z >> 31)
            if x < limit:
                return x % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def chance(self, percent):
        """True with the given probability in percent (a number with at most one decimal)."""
        return self.below(1000) < round(percent * 10)

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def weighted(self, pairs):
        """Picks the first element of one of (value, integer weight) pairs."""
        total = sum(w for _, w in pairs)
        r = self.below(total)
        for value, w in pairs:
            if r < w:
                return value
            r -= w
        raise AssertionError("unreachable")

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def digits(self, n):
        return "".join(str(self.below(10)) for _ in range(n))

    def fork(self, salt):
        """An independent stream, so that one part of the data does not move when another changes."""
        return Rng(self.next64() ^ (salt * 0x9E3779B97F4A7C15))


# ---------------------------------------------------------------------------------------------
# Text helpers

# Upper-case map of Windows-1252 bytes, the one the system sorts and searches with.
UPPER = list(range(256))
for _c in range(ord("a"), ord("z") + 1):
    UPPER[_c] = _c - 0x20
for _c in range(0xE0, 0xFF):
    if _c != 0xF7:
        UPPER[_c] = _c - 0x20
UPPER[0x9A], UPPER[0x9C], UPPER[0x9E], UPPER[0xFF] = 0x8A, 0x8C, 0x8E, 0x9F


UPPER_TABLE = bytes(UPPER)


def sort_key(text):
    return text.encode("cp1252").translate(UPPER_TABLE)


FOLD = {"ß": "ss", "ø": "o", "Ø": "O", "æ": "ae", "Æ": "AE", "ð": "d", "Ð": "D", "þ": "th",
        "Þ": "TH", "œ": "oe", "Œ": "OE", "’": "", "'": "", "€": "e", "™": "", "®": ""}


def ascii_fold(text):
    if text.isascii():
        return text.replace("'", "")  # the one ASCII character FOLD changes
    out = []
    for ch in text:
        if ch in FOLD:
            out.append(FOLD[ch])
            continue
        base = unicodedata.normalize("NFKD", ch)
        out.append("".join(c for c in base if ord(c) < 128))
    return "".join(out)


@functools.lru_cache(maxsize=None)
def slug(text, limit=None):
    s = "".join(c for c in ascii_fold(text).lower() if c.isalnum())
    return s[:limit] if limit else s


def capitalise(text):
    return text[:1].upper() + text[1:]


# ---------------------------------------------------------------------------------------------
# Regions: names, addresses and telephone numbers as people of each country wrote them.

EN_FIRST = ("James John Robert Michael William David Richard Charles Joseph Thomas Christopher "
            "Daniel Paul Mark Donald George Kenneth Steven Edward Brian Ronald Anthony Kevin Jason "
            "Matthew Gary Timothy Jose Larry Jeffrey Frank Scott Eric Stephen Andrew Raymond "
            "Gregory Joshua Jerry Dennis Walter Patrick Peter Harold Douglas Henry Carl Arthur Ryan "
            "Roger Joe Juan Jack Albert Jonathan Justin Terry Gerald Keith Samuel Willie Ralph "
            "Lawrence Nicholas Roy Benjamin Bruce Brandon Adam Harry Fred Wayne Billy Steve Louis "
            "Jeremy Aaron Randy Howard Eugene Carlos Russell Bobby Victor Martin Ernest Phillip "
            "Todd Jesse Craig Alan Shawn Clarence Sean Philip Chris Johnny Earl Jimmy Antonio Danny "
            "Bryan Tony Luis Mike Stanley Leonard Nathan Dale Manuel Rodney Curtis Norman Allen "
            "Marvin Vincent Glenn Jeffery Travis Jeff Chad Jacob Lee Melvin Alfred Kyle Francis "
            "Bradley Jesus Herbert Frederick Ray Joel Edwin Don Eddie Ricky Troy Randall Barry "
            "Alexander Bernard Mario Leroy Francisco Marcus Micheal Theodore Clifford Miguel Oscar "
            "Jay Jim Tom Calvin Alex Jon Ronnie Bill Lloyd Tommy Leon Derek Warren Darrell Jerome "
            "Floyd Leo Alvin Tim Wesley Gordon Dean Greg Jorge Dustin Pedro Derrick Dan Lewis Zachary "
            "Corey Herman Maurice Vernon Roberto Clyde Glen Hector Shane Ricardo Sam Rick Lester "
            "Brent Ramon Charlie Tyler Gilbert Gene Mary Patricia Linda Barbara Elizabeth Jennifer "
            "Maria Susan Margaret Dorothy Lisa Nancy Karen Betty Helen Sandra Donna Carol Ruth Sharon "
            "Michelle Laura Sarah Kimberly Deborah Jessica Shirley Cynthia Angela Melissa Brenda Amy "
            "Anna Rebecca Virginia Kathleen Pamela Martha Debra Amanda Stephanie Carolyn Christine "
            "Marie Janet Catherine Frances Ann Joyce Diane Alice Julie Heather Teresa Doris Gloria "
            "Evelyn Jean Cheryl Mildred Katherine Joan Ashley Judith Rose Janice Kelly Nicole Judy "
            "Christina Kathy Theresa Beverly Denise Tammy Irene Jane Lori Rachel Marilyn Andrea "
            "Kathryn Louise Sara Anne Jacqueline Wanda Bonnie Julia Ruby Lois Tina Phyllis Norma "
            "Paula Diana Annie Lillian Emily Robin Peggy Crystal Gladys Rita Dawn Connie Florence "
            "Tracy Edna Tiffany Carmen Rosa Cindy Grace Wendy Victoria Edith Kim Sherry Sylvia "
            "Josephine Thelma Shannon Sheila Ethel Ellen Elaine Marjorie Carrie Charlotte Monica "
            "Esther Pauline Emma Juanita Anita Rhonda Hazel Amber Eva Debbie April Leslie Clara "
            "Lucille Jamie Joanne Eleanor Valerie Danielle Megan Alicia Suzanne Michele Gail Bertha "
            "Darlene Veronica Jill Erin Geraldine Lauren Cathy Joann Lorraine Lynn Sally Regina Erica "
            "Beatrice Dolores Bernice Audrey Yvonne Annette June Samantha Marion Dana Stacy Ana Renee "
            "Ida Vivian Roberta Holly Brittany Melanie Loretta Yolanda Jeanette Laurie Katie Kristen "
            "Vanessa Alma Sue Elsie Beth Jeanne").split()
EN_LAST = ("Smith Johnson Williams Jones Brown Davis Miller Wilson Moore Taylor Anderson Thomas "
           "Jackson White Harris Martin Thompson Garcia Martinez Robinson Clark Rodriguez Lewis Lee "
           "Walker Hall Allen Young Hernandez King Wright Lopez Hill Scott Green Adams Baker Gonzalez "
           "Nelson Carter Mitchell Perez Roberts Turner Phillips Campbell Parker Evans Edwards "
           "Collins Stewart Sanchez Morris Rogers Reed Cook Morgan Bell Murphy Bailey Rivera Cooper "
           "Richardson Cox Howard Ward Torres Peterson Gray Ramirez James Watson Brooks Kelly "
           "Sanders Price Bennett Wood Barnes Ross Henderson Coleman Jenkins Perry Powell Long "
           "Patterson Hughes Flores Washington Butler Simmons Foster Gonzales Bryant Alexander "
           "Russell Griffin Diaz Hayes Myers Ford Hamilton Graham Sullivan Wallace Woods Cole West "
           "Jordan Owens Reynolds Fisher Ellis Harrison Gibson McDonald Cruz Marshall Ortiz Gomez "
           "Murray Freeman Wells Webb Simpson Stevens Tucker Porter Hunter Hicks Crawford Henry "
           "Boyd Mason Morales Kennedy Warren Dixon Ramos Reyes Burns Gordon Shaw Holmes Rice "
           "Robertson Hunt Black Daniels Palmer Mills Nichols Grant Knight Ferguson Rose Stone "
           "Hawkins Dunn Perkins Hudson Spencer Gardner Stephens Payne Pierce Berry Matthews Arnold "
           "Wagner Willis Ray Watkins Olson Carroll Duncan Snyder Hart Cunningham Bradley Lane "
           "Andrews Ruiz Harper Fox Riley Armstrong Carpenter Weaver Greene Lawrence Elliott Chavez "
           "Sims Austin Peters Kelley Franklin Lawson Fields Gutierrez Ryan Schmidt Carr Vasquez "
           "Castillo Wheeler Chapman Oliver Montgomery Richards Williamson Johnston Banks Meyer "
           "Bishop McCoy Howell Alvarez Morrison Hansen Fernandez Garza Harvey Little Burton "
           "Stanley Nguyen George Jacobs Reid Fuller Lynch Dean Gilbert Garrett Romero Welch "
           "Larson Frazier Burke Hanson Day Mendoza Moreno Bowman Medina Fowler Brewer Hoffman "
           "Carlson Silva Pearson Holland Douglas Fleming Jensen Vargas Byrd Davidson Hopkins May "
           "Terry Herrera Wade Soto Walters Curtis Neal Caldwell Lowe Jennings Barnett Graves "
           "Jimenez Horton Shelton Barrett O'Brien Castro Sutton Gregory McKinney Lucas Miles Craig "
           "Rodriquez Chambers Holt Lambert Fletcher Watts Bates Hale Rhodes Pena Beck Newman "
           "Haynes McDaniel Mendez Bush Vaughn Parks Dawson Santiago Norris Hardy Love Steele Curry "
           "Powers Schultz Barker Guzman Page Munoz Ball Keller Chandler Weber Leonard Walsh Lyons "
           "Ramsey Wolfe Schneider Mullins Benson Sharp Bowen Daniel Barber Cummings Hines Baldwin "
           "Griffith Valdez Hubbard Salazar Reeves Warner Stevenson Burgess Santos Tate Cross "
           "Garner Mann Mack Moss Thornton Dennis McGee Farmer Delgado Aguilar Vega Glover Manning "
           "Cohen Harmon Rodgers Robbins Newton Todd Blair Higgins Ingram Reese Cannon Strickland "
           "Townsend Potter Goodwin Walton Rowe Hampton Ortega Patton Swanson Joseph Francis "
           "Goodman Maldonado Yates Becker Erickson Hodges Rios Conner Adkins Webster Norman "
           "Malone Hammond Flowers Cobb Moody Quinn Blake Maxwell Pope Floyd Osborne Paul McCarthy "
           "Guerrero Lindsey Estrada Sandoval Gibbs Tyler Gross Fitzgerald Stokes Doyle Sherman "
           "Saunders Wise Colon Gill Alvarado Greer Padilla Simon Waters Nunez Ballard Schwartz "
           "McBride Houston Christensen Klein Pratt Briggs Parsons McLaughlin Zimmerman French "
           "Buchanan Moran Copeland Roy Pittman Brady McCormick Holloway Brock Poole Frank Logan "
           "Owen Bass Marsh Drake Wong Jefferson Park Morton Abbott Sparks Patrick Norton Huff "
           "Clayton Massey Lloyd Figueroa Carson Bowers Roberson Barton Tran Lamb Harrington Casey "
           "Boone Cortez Clarke Mathis Singleton Wilkins Cain Bryan Underwood Hogan McKenzie "
           "Collier Luna Phelps McGuire Allison Bridges Wilkerson Nash Summers Atkins Kowalski "
           "Novak Dombrowski Jankowski Kaminski Lindquist Halvorsen Bergstrom Kowalczyk Petrovich "
           "Sorensen Lindgren Nakamura Tanaka Yamamoto Kim Chen Wang Liu Nguyen Tran Patel Shah "
           "Dubois Fontaine Laroche Moreau Giordano Romano Russo Esposito Rossi Costa Ferraro "
           "Kaufman Goldberg Rosenberg Friedman Weiss Katz Levine Schwartzman Feldman Hoffmann "
           "Muller Schaefer Zimmer Kraus Hartmann Vogel Stein").split()

UK_FIRST = ("Oliver Jack Harry George Charlie Thomas James William Daniel Samuel Joseph Matthew "
            "Benjamin Luke Adam Alexander Nathan Ryan Callum Liam Jake Ben Tom Alex Rob Nick Andy "
            "Simon Neil Gareth Ian Alistair Graham Nigel Colin Trevor Keith Derek Clive Malcolm "
            "Stuart Duncan Angus Hamish Rhys Dafydd Owain Gavin Darren Craig Dominic Giles Rupert "
            "Jeremy Philip Martin Paul Richard Stephen Mark Andrew David Peter Anthony Michael "
            "Emma Sarah Claire Helen Rachel Joanne Nicola Karen Alison Fiona Gillian Lesley Jane "
            "Kate Lucy Sophie Charlotte Hannah Victoria Rebecca Catherine Elizabeth Ruth Judith "
            "Margaret Ailsa Morag Siân Bethan Gwen").split()
UK_LAST = ("Smith Jones Taylor Brown Williams Wilson Johnson Davies Robinson Wright Thompson Evans "
           "Walker White Roberts Green Hall Wood Jackson Clarke Hughes Edwards Lewis Harris Martin "
           "Cooper King Morgan Turner Hill Baker Ward Moore Phillips Watson Morris Parker Price "
           "Bennett Young Griffiths Allen Mitchell Kelly Carter Cook Richardson Bailey Collins Bell "
           "Shaw Murphy Miller Cox Richards Khan Marshall Anderson Simpson Ellis Adams Singh Begum "
           "Wilkinson Foster Chapman Powell Webb Rogers Gray Mason Ali Hunt Hussain Campbell Matthews "
           "Owen Palmer Holmes Mills Barnes Knight Lloyd Butler Russell Barker Fisher Stevens "
           "Jenkins Murray Dixon Harvey Graham Pearson Ahmed Fletcher Walsh Kaur Gibson Howard "
           "Andrews Stewart Elliott Reynolds Saunders Payne Fox Ford Pearce Day Brooks West Lawrence "
           "Cole Atkinson Bradley Spencer Gill Dawson Ball Burton O'Brien Watts Rose Booth Perry "
           "Ryan Grant Wells Armstrong Francis Rees Hayes Hart Hudson Newman Barrett Webster Hunter "
           "Gregory Carr Lowe Page Marsh Riley Dunn Woods Parsons Berry Stone Reid Holland Hawkins "
           "Harding Porter Robertson Newton Oliver Reed Kennedy Williamson Bird Gardner Shah "
           "Dodd Macdonald MacLeod Fraser Mackenzie Sinclair Buchanan Drummond Ferguson Urquhart "
           "Pritchard Llewellyn Vaughan Prothero Trevelyan Penrose Pengelly Tremayne Ashworth "
           "Whitworth Haworth Ormerod Entwistle Sowerby Thwaite Fairbairn Hepworth Oakley").split()

DE_FIRST = ("Hans Jürgen Klaus Peter Wolfgang Michael Thomas Andreas Stefan Frank Uwe Dieter "
            "Karl-Heinz Matthias Jörg Ralf Sven Holger Torsten Björn Günter Horst Bernd Markus "
            "Christian Tobias Martin Rainer Manfred Joachim Volker Detlef Norbert Heiko Dirk Oliver "
            "Florian Sebastian Alexander Carsten Kai Lutz Rüdiger Ulrich Harald Gerd Werner Helmut "
            "Sabine Petra Monika Ute Birgit Anja Claudia Susanne Katrin Jutta Bärbel Heike Silke "
            "Kerstin Andrea Nicole Stefanie Dörte Gisela Ingrid Renate").split()
DE_LAST = ("Müller Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Schäfer "
           "Koch Bauer Richter Klein Wolf Schröder Neumann Schwarz Zimmermann Braun Krüger Hofmann "
           "Hartmann Lange Schmitt Werner Krause Meier Lehmann Köhler Jäger Böhm Groß Weiß Günther "
           "Häusler Brückner Kühn Vögele Dürr Schulze Maier Huber Kaiser Fuchs Peters Lang Scholz "
           "Möller Keller Frank Berger Winkler Roth Beck Lorenz Baumann Franke Albrecht Schuster "
           "Simon Ludwig Böttcher Sommer Winter Kraft Martin Schumacher Krämer Vogt Stein Jung "
           "Otto Sauer Brandt Haas Schreiber Graf Schulte Dietrich Ziegler Kuhn Pohl Engel Horn "
           "Busch Bergmann Thomas Voigt Sauter Pfeiffer Seidel Heinrich Brand Lindner Wendt "
           "Eichhorn Gärtner Müßig Strauß Flößer Nüßlein Hölzl Wörner Rößler Süß").split()

FR_FIRST = ("Jean Pierre Michel Philippe Alain Patrick Nicolas Christophe François Frédéric "
            "Stéphane Jérôme Sébastien Éric Hervé Thierry Laurent Olivier Gérard René Pascal "
            "Didier Bruno Dominique Gilles Yves Jacques Bernard Marc Daniel Serge Lionel Cédric "
            "Jean-Luc Jean-Marc Jean-Pierre Jean-François Loïc Gaël Benoît Rémi Régis Anne-Marie "
            "Hélène Françoise Céline Sophie Isabelle Nathalie Valérie Sylvie Catherine Martine "
            "Véronique Brigitte Christine Chantal Élodie Aurélie Agnès Josée Geneviève").split()
FR_LAST = ("Martin Bernard Dubois Thomas Robert Richard Petit Durand Leroy Moreau Simon Laurent "
           "Lefèvre Michel Garcia David Bertrand Roux Vincent Fournier Morel Girard André "
           "Lefebvre Mercier Dupont Lambert Bonnet François Martinez Legrand Garnier Faure Rousseau "
           "Blanc Guérin Muller Henry Roussel Nicolas Perrin Morin Mathieu Clément Gauthier Dumont "
           "Lopez Fontaine Chevalier Robin Masson Sanchez Gérard Nguyen Boyer Denis Lemaire Duval "
           "Joly Gautier Roger Roche Roy Noël Meyer Lucas Meunier Jean Pérez Marchand Dufour "
           "Blanchard Marie Barbier Brun Dumas Brunet Schmitt Leroux Colin Fernandez Pierre "
           "Renard Arnaud Rolland Caron Aubert Giraud Leclerc Vidal Bourgeois Renaud Lemoine "
           "Picard Gaillard Philippe Leclercq Lacroix Fabre Dupuis Olivier Rodriguez Da Silva "
           "Hubert Louis Charles Guillot Rivière Le Gall Le Goff Kerjean Thébault Bréchet").split()
QC_LAST = ("Tremblay Gagnon Roy Côté Bouchard Gauthier Morin Lavoie Fortin Gagné Ouellet Pelletier "
           "Bélanger Lévesque Bergeron Leblanc Paquette Girard Simard Boucher Caron Beaulieu "
           "Cloutier Dubé Poirier Fournier Lapointe Leclerc Lefebvre Poulin Thibault St-Pierre "
           "Nadeau Martin Landry Martel Bédard Grenier Lessard Bernier Richard Michaud Hébert "
           "Desjardins Couture Turcotte Lachance Parent Blais Gosselin Savard Proulx Beaudoin "
           "Demers Perreault Boudreau Lemieux Cyr Perron Dufour Dion Mercier Bolduc Bérubé "
           "Vaillancourt Thériault Létourneau").split()

ES_FIRST = ("José Juan Antonio Manuel Francisco Javier Carlos Miguel Jesús Jordi Íñigo Álvaro "
            "Raúl Sergio Óscar Pablo Alberto Luis Fernando Rafael Ángel Andrés Ignacio Joaquín "
            "Ramón Enrique Vicente Xavier Pau Sergi Iker Aitor Gonzalo Rubén Víctor Tomás María "
            "Carmen Ana Isabel Pilar Lucía Montserrat Begoña Mercedes Rosa Teresa Cristina Elena "
            "Nuria Marta Silvia Raquel Inés Belén Concepción").split()
ES_LAST = ("García Fernández González Rodríguez López Martínez Sánchez Pérez Gómez Martín Jiménez "
           "Ruiz Hernández Díaz Moreno Álvarez Muñoz Romero Alonso Gutiérrez Navarro Torres "
           "Domínguez Vázquez Ramos Gil Ramírez Serrano Blanco Castaño Ibáñez Peña Puig Ferrer "
           "Vidal Pujol Molina Morales Suárez Ortega Delgado Castro Ortiz Rubio Marín Sanz Núñez "
           "Iglesias Medina Garrido Cortés Castillo Santos Lozano Guerrero Cano Prieto Méndez "
           "Cruz Calvo Gallego Herrera Márquez León Peña Flores Cabrera Campos Vega Fuentes "
           "Carrasco Diez Reyes Caballero Nieto Aguilar Pascual Santana Herrero Montero Lorenzo "
           "Hidalgo Giménez Ibáñez Ferrer Durán Santiago Benítez Mora Vicente Arias Vargas "
           "Carmona Crespo Román Pastor Soto Sáez Velasco Moya Soler Parra Esteban Bravo Gallardo "
           "Rojas Echeverría Goikoetxea Arrieta Zubizarreta Etxeberria Llorente Casals Roca").split()
PT_FIRST = ("João José António Manuel Rui Nuno Paulo Pedro Luís Sérgio Carlos Jorge Miguel Tiago "
            "Ricardo Hugo Vítor Fábio Luiz Márcio Rogério Cláudio André Marcelo Rodrigo Gustavo "
            "Ana Maria Sofia Inês Cristina Patrícia Sónia Fernanda Luciana Juliana Márcia Cecília").split()
PT_LAST = ("Silva Santos Ferreira Pereira Oliveira Costa Rodrigues Martins Jesus Sousa Fernandes "
           "Gonçalves Gomes Lopes Marques Alves Almeida Ribeiro Pinto Carvalho Teixeira Moreira "
           "Correia Mendes Nunes Soares Vieira Monteiro Cardoso Rocha Neves Coelho Cruz Cunha Pires "
           "Ramos Reis Simões Antunes Matos Fonseca Magalhães Conceição Araújo Barbosa Azevedo "
           "Brandão Castro Damasceno Figueiredo Lima Machado Nascimento Prado Queiroz Tavares").split()
IT_FIRST = ("Marco Giuseppe Giovanni Luca Andrea Francesco Alessandro Paolo Roberto Stefano "
            "Massimo Davide Fabio Nicola Niccolò Matteo Lorenzo Simone Riccardo Claudio Maurizio "
            "Enrico Gianluca Pierluigi Antonio Salvatore Vincenzo Carlo Mario Emanuele Federico "
            "Maria Anna Giulia Francesca Chiara Elena Laura Silvia Paola Valentina Alessandra "
            "Daniela Roberta Simona Cristina").split()
IT_LAST = ("Rossi Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco Bruno Gallo "
           "Conti De Luca Mancini Costa Giordano Rizzo Lombardi Moretti Barbieri Fontana Santoro "
           "Mariani Rinaldi Caruso Ferrara Galli Martini Leone Longo Gentile Martinelli Vitale "
           "Lombardo Serra Coppola De Santis D'Angelo Marchetti Parisi Villa Conte Ferraro Ferri "
           "Fabbri Bianco Marini Grasso Valentini Messina Sala De Angelis Gatti Pellegrini Palumbo "
           "Sanna Farina Rizzi Monti Cattaneo Morelli Amato Silvestri Mazza Testa Grassi "
           "Pellegrino Carbone Giuliani Benedetti Barone Rossetti Caputo Montanari Guerra Palmieri "
           "Bernardi Martino Fiore De Rosa Ferretti Bellini Basile Riva Donati Piras Vitali "
           "Battaglia Sartori Neri Costantini Milani Pagano Ruggiero Sorrentino D'Amico Orlando "
           "Negri Mancuso Zanetti Bertolini Tedeschi Zanella Nicolò Lucà Forlì").split()
NL_FIRST = ("Jan Pieter Henk Kees Willem Johan Dirk Bas Arjen Marco Erik Sander Joost Maarten Ruud "
            "Wim Hans Gerrit Jeroen Bart Frank Rob Peter Niels Thijs Wouter Jasper Koen Michiel "
            "Hendrik Geert Luc Annelies Marieke Ingrid Els Anouk Femke Sanne Linda Mirjam "
            "Annemieke Ilse Saskia").split()
NL_LAST = ("de Vries|van den Berg|Jansen|de Jong|Bakker|Visser|Smit|Meijer|de Boer|Mulder|van Dijk|"
           "Bos|Vos|Peters|Hendriks|van Leeuwen|Dekker|Brouwer|de Wit|Dijkstra|Smits|van der Meer|"
           "van der Linden|Kok|Jacobs|de Haan|Vermeulen|van der Heijden|van der Veen|van den Broek|"
           "de Bruijn|de Graaf|van der Wal|Schouten|van Beek|Willems|Hoekstra|Koster|Prins|"
           "Huisman|Peeters|Janssens|Maes|Claes|Wouters|De Smet|Goossens|Van Damme|Verhoeven|"
           "Mertens|Willaert|Desmet|Vandenbroucke|Timmermans|Postma|Kuipers|Veenstra|Wijnands|"
           "Zwart|Bosman|van Rijn|Boersma|IJzerman").split("|")
NORDIC = {
    "se": (("Lars Anders Johan Per Mikael Erik Karl Nils Björn Magnus Mats Stefan Fredrik Håkan "
            "Göran Jonas Patrik Henrik Ulf Åke Roger Leif Jörgen Åsa Anna Eva Karin Maria Ulla "
            "Ingrid Kerstin Birgitta Malin Sofia Lena Marie").split(),
           ("Andersson Johansson Karlsson Nilsson Eriksson Larsson Olsson Persson Svensson "
            "Gustafsson Pettersson Jonsson Jansson Hansson Bengtsson Jönsson Lindberg Lindqvist "
            "Lindström Åberg Sjöberg Ekström Håkansson Löfgren Öberg Wallin Engström Holmgren "
            "Nordström Lundgren Berglund Sandberg Forsberg Sundström Åström Söderberg Hellström "
            "Björk Nyström Dahlberg Ågren Strömberg").split()),
    "no": (("Ole Lars Knut Bjørn Per Arne Hans Jon Terje Geir Svein Øyvind Tor Kjell Jørgen Håvard "
            "Espen Eirik Stian Trond Ingrid Kari Solveig Randi Liv Marit Siri Åse").split(),
           ("Hansen Johansen Olsen Larsen Andersen Pedersen Nilsen Kristiansen Jensen Karlsen "
            "Johnsen Pettersen Eriksen Berg Haugen Hagen Johannessen Andreassen Jacobsen Halvorsen "
            "Sørensen Lie Dahl Solberg Bakke Strøm Løken Aasen Nygård Økland Brekke Moen Lunde "
            "Fjeld Sæther Vik Husby Tveit").split()),
    "dk": (("Jens Søren Niels Henrik Lars Morten Jesper Anders Poul Kim Rasmus Mads Jørgen Bjarne "
            "Flemming Ole Torben Mette Hanne Lene Susanne Birgitte Pernille Dorthe Lone").split(),
           ("Jensen Nielsen Hansen Pedersen Andersen Christensen Larsen Sørensen Rasmussen "
            "Jørgensen Petersen Madsen Kristensen Olsen Thomsen Christiansen Poulsen Johansen "
            "Møller Mortensen Højgaard Bøgh Kjær Lund Holm Frederiksen Nørgaard Vestergaard "
            "Damgaard Søndergaard Østergaard Bach Friis Bjerre Skov").split()),
    "fi": (("Juha Jari Timo Mikko Matti Pekka Kari Antti Jukka Markku Heikki Ville Tuomas Jussi "
            "Petri Sami Janne Esa Harri Päivi Riitta Tiina Sari Anne Merja Satu Minna Kaisa").split(),
           ("Korhonen Virtanen Mäkinen Nieminen Mäkelä Hämäläinen Laine Heikkinen Koskinen "
            "Järvinen Lehtonen Lehtinen Saarinen Salminen Heinonen Niemi Heikkilä Kinnunen "
            "Salonen Turunen Salo Laitinen Tuominen Rantanen Karjalainen Jokinen Mattila "
            "Savolainen Lahtinen Ahonen Hyvönen Kärkkäinen Räsänen Pöllänen Väisänen").split()),
}


def us_street(rng):
    names = ("Maple Oak Elm Pine Cedar Main Park Lake Hill Washington Lincoln Jefferson Highland "
             "Sunset Ridge Forest Meadow River Church Mill Spring Cherry Walnut Chestnut Willow "
             "Birch Center Franklin Madison Jackson Adams Union Prospect Orchard Valley Summit "
             "Broad Market Water Bridge School Academy College Grove Locust Poplar Magnolia "
             "Dogwood Laurel Hickory Sycamore Juniper Aspen Spruce Fairview Lakeview Woodland "
             "Briarwood Hawthorne Clearview Greenfield Kingsley Pleasant Mulberry Shady Hollow "
             "Quail Cardinal Bluebird Whitney Arlington Belmont Concord Lexington Monroe").split()
    kinds = ["St.", "Street", "Ave.", "Avenue", "Rd.", "Road", "Dr.", "Drive", "Ln.", "Lane",
             "Blvd.", "Ct.", "Court", "Way", "Pl.", "Circle", "Pkwy.", "Trail", "Terrace"]
    number = rng.weighted([(rng.between(1, 99), 2), (rng.between(100, 999), 4),
                           (rng.between(1000, 9999), 4), (rng.between(10000, 29999), 1)])
    direction = rng.weighted([("", 12), ("N. ", 1), ("S. ", 1), ("E. ", 1), ("W. ", 1),
                              ("North ", 1), ("West ", 1)])
    if rng.chance(6):
        return f"{number} {direction}{rng.between(2, 120)}th {rng.pick(kinds)}".replace(
            "2th", "2nd").replace("1th", "1st").replace("3th", "3rd").replace("11st", "11th") \
            .replace("12nd", "12th").replace("13rd", "13th")
    return f"{number} {direction}{rng.pick(names)} {rng.pick(kinds)}"


def us_line2(rng, company):
    if company and rng.chance(40):
        return rng.pick([f"Suite {rng.between(1, 9)}{rng.between(0, 2)}{rng.between(0, 9)}",
                         f"Suite {rng.pick('ABCDE')}", f"Dept. {rng.pick(['SW', 'VEK', 'S', 'WWW'])}",
                         f"Bldg. {rng.between(1, 12)}", f"Ste. {rng.between(100, 450)}"])
    return rng.pick([f"Apt. {rng.between(1, 40)}{rng.pick('ABCD')}", f"Apt {rng.between(1, 300)}",
                     f"#{rng.between(100, 999)}", f"Unit {rng.between(1, 30)}",
                     f"P.O. Box {rng.between(10, 9999)}"])


US_CITIES = [
    ("Springfield", "IL", "627", "217"), ("Austin", "TX", "787", "512"),
    ("Portland", "OR", "972", "503"), ("Boulder", "CO", "803", "303"),
    ("Madison", "WI", "537", "608"), ("Raleigh", "NC", "276", "919"),
    ("Ann Arbor", "MI", "481", "734"), ("Tucson", "AZ", "857", "520"),
    ("Sacramento", "CA", "958", "916"), ("San Jose", "CA", "951", "408"),
    ("Sunnyvale", "CA", "940", "408"), ("San Diego", "CA", "921", "619"),
    ("Seattle", "WA", "981", "206"), ("Bellevue", "WA", "980", "425"),
    ("Rochester", "NY", "146", "716"), ("Albany", "NY", "122", "518"),
    ("Brooklyn", "NY", "112", "718"), ("Columbus", "OH", "432", "614"),
    ("Cincinnati", "OH", "452", "513"), ("Pittsburgh", "PA", "152", "412"),
    ("Nashua", "NH", "030", "603"), ("Burlington", "VT", "054", "802"),
    ("Boise", "ID", "837", "208"), ("Omaha", "NE", "681", "402"),
    ("Tulsa", "OK", "741", "918"), ("Little Rock", "AR", "722", "501"),
    ("Baton Rouge", "LA", "708", "225"), ("Tampa", "FL", "336", "813"),
    ("Orlando", "FL", "328", "407"), ("Atlanta", "GA", "303", "404"),
    ("Knoxville", "TN", "379", "865"), ("Louisville", "KY", "402", "502"),
    ("Des Moines", "IA", "503", "515"), ("Minneapolis", "MN", "554", "612"),
    ("Fargo", "ND", "581", "701"), ("Salt Lake City", "UT", "841", "801"),
    ("Reno", "NV", "895", "775"), ("Albuquerque", "NM", "871", "505"),
    ("Anchorage", "AK", "995", "907"), ("Honolulu", "HI", "968", "808"),
    ("Provo", "UT", "846", "801"), ("Eugene", "OR", "974", "541"),
    ("Santa Cruz", "CA", "950", "831"), ("Fort Collins", "CO", "805", "970"),
    ("Lansing", "MI", "489", "517"), ("Dayton", "OH", "454", "937"),
    ("Syracuse", "NY", "132", "315"), ("Hartford", "CT", "061", "860"),
    ("Providence", "RI", "029", "401"), ("Worcester", "MA", "016", "508"),
    ("Cambridge", "MA", "021", "617"), ("Wilmington", "DE", "198", "302"),
    ("Richmond", "VA", "232", "804"), ("Charleston", "SC", "294", "843"),
    ("Mobile", "AL", "366", "334"), ("Jackson", "MS", "392", "601"),
    ("Springfield", "MO", "658", "417"), ("Wichita", "KS", "672", "316"),
    ("El Paso", "TX", "799", "915"), ("Plano", "TX", "750", "972"),
    ("Spokane", "WA", "992", "509"), ("Missoula", "MT", "598", "406"),
    ("Cheyenne", "WY", "820", "307"), ("Sioux Falls", "SD", "571", "605"),
    ("Bangor", "ME", "044", "207"), ("Toledo", "OH", "436", "419"),
    ("Peoria", "IL", "616", "309"), ("Fort Wayne", "IN", "468", "219"),
    ("Green Bay", "WI", "543", "920"), ("Naperville", "IL", "605", "630"),
    ("Santa Fe", "NM", "875", "505"), ("Bozeman", "MT", "597", "406"),
    ("Chapel Hill", "NC", "275", "919"), ("Ithaca", "NY", "148", "607"),
    ("Duluth", "MN", "558", "218"), ("Asheville", "NC", "288", "828"),
    ("Lubbock", "TX", "794", "806"), ("Flagstaff", "AZ", "860", "520"),
    ("Bloomington", "IN", "474", "812"), ("Champaign", "IL", "618", "217"),
    ("Huntsville", "AL", "358", "256"), ("Savannah", "GA", "314", "912"),
    ("Laramie", "WY", "820", "307"), ("Rapid City", "SD", "577", "605"),
    ("San Antonio", "TX", "782", "210"), ("Kalamazoo", "MI", "490", "616"),
]


def us_cityzip(rng, city):
    name, state, zip3, _ = city
    zip_code = zip3 + rng.digits(2)
    if rng.chance(12):
        zip_code += "-" + rng.digits(4)
    return rng.weighted([(f"{name}, {state} {zip_code}", 14), (f"{name} {state} {zip_code}", 3),
                         (f"{name}, {state}  {zip_code}", 2), (f"{name}, {state}. {zip_code}", 1)])


def nanp_phone(rng, area, company):
    line = f"555-01{rng.below(100):02d}"
    text = rng.weighted([(f"({area}) {line}", 12), (f"{area}-{line}", 6), (f"{area}.{line[:3]}.{line[4:]}", 1),
                         (f"+1 {area} {line[:3]} {line[4:]}", 2), (f"1-{area}-{line}", 2),
                         (f"{area}/{line}", 1)])
    if company and rng.chance(8):
        text += rng.pick([f" x{rng.between(10, 299)}", f" ext. {rng.between(1, 99)}"])
    return text


CA_CITIES = [
    ("Toronto", "ON", "M5V", "416"), ("Montréal", "QC", "H2X", "514"), ("Québec", "QC", "G1R", "418"),
    ("Ottawa", "ON", "K1P", "613"), ("Vancouver", "BC", "V6B", "604"), ("Calgary", "AB", "T2P", "403"),
    ("Edmonton", "AB", "T5J", "780"), ("Winnipeg", "MB", "R3C", "204"), ("Halifax", "NS", "B3J", "902"),
    ("Victoria", "BC", "V8W", "250"), ("Kingston", "ON", "K7L", "613"), ("Waterloo", "ON", "N2L", "519"),
    ("Sherbrooke", "QC", "J1H", "819"), ("Saskatoon", "SK", "S7K", "306"),
    ("Trois-Rivières", "QC", "G9A", "819"), ("Regina", "SK", "S4P", "306"),
    ("St. John's", "NF", "A1C", "709"), ("Laval", "QC", "H7N", "450"), ("Lévis", "QC", "G6V", "418"),
    ("Mississauga", "ON", "L5B", "905"), ("London", "ON", "N6A", "519"), ("Moncton", "NB", "E1C", "506"),
]


def ca_postal(rng, fsa):
    letters = "ABCEGHJKLMNPRSTVWXYZ"
    return f"{fsa} {rng.below(10)}{rng.pick(letters)}{rng.below(10)}"


QC_STREETS = ["rue Saint-Denis", "rue Sherbrooke Est", "rue Sainte-Catherine", "rue des Érables",
              "rue Principale", "rue du Parc", "rue Saint-Jean", "rue Notre-Dame Ouest", "boul. René-Lévesque",
              "boul. Saint-Laurent", "boul. de Maisonneuve", "boul. Charest Est", "avenue des Pins",
              "avenue Cartier", "avenue du Mont-Royal", "avenue Laurier Ouest"]
CA_STREETS = ["King", "Queen", "Yonge", "Bloor", "Main", "Elm", "Maple", "Victoria", "Albert", "Wellington",
              "Dundas", "Jasper", "Portage", "Granville", "Robson", "Barrington"]


def ca_street(rng, french):
    if french:
        return f"{rng.between(10, 9999)}{rng.pick([', ', ' '])}{rng.pick(QC_STREETS)}"
    kind = rng.pick(["St.", "St. W.", "St. E.", "Ave.", "Road", "Blvd.", "Dr.", "Cres."])
    return f"{rng.between(1, 9999)} {rng.pick(CA_STREETS)} {kind}"

UK_CITIES = [
    ("London", "N", "020 7946 0"), ("London", "SW", "020 7946 0"), ("London", "SE", "020 7946 0"),
    ("London", "NW", "020 7946 0"), ("London", "E", "020 7946 0"), ("Bristol", "BS", "0117 496 0"),
    ("Manchester", "M", "0161 496 0"), ("Leeds", "LS", "0113 496 0"), ("Sheffield", "S", "0114 496 0"),
    ("Birmingham", "B", "0121 496 0"), ("Reading", "RG", "0118 496 0"),
    ("Nottingham", "NG", "0115 496 0"), ("Leicester", "LE", "0116 496 0"),
    ("Edinburgh", "EH", "0131 496 0"), ("Glasgow", "G", "0141 496 0"),
    ("Liverpool", "L", "0151 496 0"), ("Cardiff", "CF", "029 2018 0"), ("Belfast", "BT", "028 9018 0"),
    ("Oxford", "OX", "01632 960"), ("Cambridge", "CB", "01632 960"), ("Norwich", "NR", "01632 960"),
    ("Bath", "BA", "01632 960"), ("York", "YO", "01632 960"), ("Brighton", "BN", "01632 960"),
    ("Aberdeen", "AB", "01632 960"), ("Exeter", "EX", "01632 960"), ("Plymouth", "PL", "01632 960"),
    ("Southampton", "SO", "01632 960"), ("Milton Keynes", "MK", "01632 960"),
    ("Guildford", "GU", "01632 960"), ("Swindon", "SN", "01632 960"), ("Coventry", "CV", "01632 960"),
    ("Derby", "DE", "01632 960"), ("Dundee", "DD", "01632 960"), ("Swansea", "SA", "01632 960"),
    ("Newcastle upon Tyne", "NE", "01632 960"), ("Harrogate", "HG", "01632 960"),
    ("Cheltenham", "GL", "01632 960"), ("Inverness", "IV", "01632 960"),
]
UK_SCOTTISH = {"Edinburgh", "Glasgow", "Aberdeen", "Dundee", "Inverness"}
UK_WELSH = {"Cardiff", "Swansea"}


def uk_postcode(rng, area):
    letters = "ABDEFGHJLNPQRSTUWXYZ"
    return f"{area}{rng.between(1, 20)} {rng.below(10)}{rng.pick(letters)}{rng.pick(letters)}"


def uk_street(rng):
    names = ("Church High Station Victoria Albert Park Mill Queen's King's Manor Castle Green "
             "Chapel Grange Orchard Meadow Windmill School Bridge Market North South West East "
             "Springfield Hillside Kingsway Riverside Beech Ash Holly Rowan Hawthorn Elmfield "
             "Belvedere Cromwell Nelson Wellington Marlborough Salisbury Tudor Abbey Priory").split()
    kinds = ["Road", "Street", "Lane", "Avenue", "Close", "Crescent", "Drive", "Gardens", "Way",
             "Terrace", "Grove", "Mews", "Place", "Walk", "Row"]
    street = f"{rng.pick(names)} {rng.pick(kinds)}"
    return rng.weighted([(f"{rng.between(1, 240)} {street}", 14),
                         (f"Flat {rng.between(1, 24)}, {rng.between(1, 140)} {street}", 3),
                         (f"{rng.pick(['Rose', 'Ivy', 'Holly', 'Orchard', 'Meadow', 'Mill', 'Old School'])} "
                          f"{rng.pick(['Cottage', 'House', 'Farm', 'Barn'])}", 2),
                         (f"{rng.between(1, 99)}{rng.pick('abc')} {street}", 1)])


def uk_phone(rng, prefix):
    number = prefix + rng.digits(3)
    national = number
    intl = "+44 " + number[1:]
    return rng.weighted([(national, 8), (intl, 4), ("+44 (0)" + number[1:], 3),
                         ("(" + number.split(" ")[0] + ") " + " ".join(number.split(" ")[1:]), 2),
                         (national.replace(" ", "", 1) if number.startswith("01") else national, 1)])


DE_CITIES = [
    ("München", "8", "89"), ("Köln", "5", "221"), ("Düsseldorf", "4", "211"), ("Nürnberg", "9", "911"),
    ("Würzburg", "97", "931"), ("Göttingen", "37", "551"), ("Lübeck", "23", "451"),
    ("Saarbrücken", "66", "681"), ("Tübingen", "72", "7071"), ("Münster", "48", "251"),
    ("Berlin", "1", "30"), ("Hamburg", "2", "40"), ("Frankfurt am Main", "60", "69"),
    ("Stuttgart", "70", "711"), ("Dresden", "01", "351"), ("Leipzig", "04", "341"),
    ("Hannover", "30", "511"), ("Bremen", "28", "421"), ("Karlsruhe", "76", "721"),
    ("Freiburg im Breisgau", "79", "761"), ("Osnabrück", "49", "541"), ("Gießen", "35", "641"),
    ("Erlangen", "91", "9131"), ("Kaiserslautern", "67", "631"), ("Bielefeld", "33", "521"),
    ("Bochum", "44", "234"), ("Aachen", "52", "241"), ("Kiel", "24", "431"), ("Rostock", "18", "381"),
    ("Jena", "07", "3641"), ("Paderborn", "33", "5251"), ("Fürth", "90", "911"),
    ("Lüneburg", "21", "4131"), ("Böblingen", "71", "7031"), ("Darmstadt", "64", "6151"),
    ("Mönchengladbach", "41", "2161"), ("Regensburg", "93", "941"), ("Ulm", "89", "731"),
]
AT_CITIES = [("Wien", "1", "1"), ("Graz", "80", "316"), ("Linz", "40", "732"), ("Salzburg", "50", "662"),
             ("Innsbruck", "60", "512"), ("Klagenfurt", "90", "463"), ("Villach", "95", "4242")]
CH_CITIES = [("Zürich", "80", "1"), ("Genève", "12", "22"), ("Bern", "30", "31"), ("Basel", "40", "61"),
             ("Lausanne", "10", "21"), ("Luzern", "60", "41"), ("St. Gallen", "90", "71"),
             ("Winterthur", "84", "52"), ("Neuchâtel", "20", "32"), ("Fribourg", "17", "26")]


DE_PHRASE_STREETS = ["Am Markt", "An der Kirche", "Im Winkel", "Auf dem Berg", "Am Bahnhof", "Zur Mühle",
                     "Im Grund", "Am Anger"]
DE_PERSON_STREETS = ["Erhard", "Schweitzer", "Heine", "Zeppelin", "Röntgen"]


def de_street(rng):
    stems = ("Haupt Bahnhof Schul Kirch Garten Linden Berg Wald Wiesen Rosen Birken Eichen Mühlen "
             "Goethe Schiller Beethoven Mozart Friedrich Königs Markt Dorf Sonnen Feld Brunnen "
             "Hölderlin Uhland Lessing Kant Tannen Buchen Ahorn Blumen Fichten Kastanien Schloß "
             "Bürger Rathaus Industrie Post Grüner").split()
    kinds = ["straße", "str.", "weg", "gasse", "allee", "ring", "platz", "steig"]
    number = f"{rng.between(1, 180)}{rng.pick(['', '', '', '', 'a', 'b'])}"
    form = rng.weighted([("compound", 12), ("phrase", 2), ("person", 1)])
    if form == "phrase":
        return f"{rng.pick(DE_PHRASE_STREETS)} {number}"
    if form == "person":
        return f"{rng.pick(['Ludwig', 'Karl', 'Heinrich', 'Albert'])}-{rng.pick(DE_PERSON_STREETS)}-Str. {number}"
    return f"{rng.pick(stems)}{rng.pick(kinds)} {number}"


def de_phone(rng, area, country_code):
    subscriber = str(rng.between(2, 9)) + rng.digits(rng.between(4, 7))
    spaced = " ".join(subscriber[i:i + 2] for i in range(0, len(subscriber), 2))
    return rng.weighted([(f"+{country_code} {area} {subscriber}", 6), (f"0{area} / {subscriber}", 4),
                         (f"(0{area}) {subscriber}", 3), (f"0{area}-{subscriber}", 3),
                         (f"0{area} {spaced}", 2), (f"+{country_code} (0){area} {subscriber}", 2),
                         (f"++{country_code}-{area}-{subscriber}", 1)])


FR_CITIES = [
    ("Paris", "750", "1"), ("Lyon", "6900", "4"), ("Marseille", "130", "4"), ("Toulouse", "310", "5"),
    ("Nantes", "4400", "2"), ("Grenoble", "3800", "4"), ("Montpellier", "3400", "4"),
    ("Besançon", "2500", "3"), ("Rennes", "3500", "2"), ("Strasbourg", "6700", "3"),
    ("Bordeaux", "3300", "5"), ("Lille", "5900", "3"), ("Nîmes", "3000", "4"),
    ("Orléans", "4500", "2"), ("Angoulême", "1600", "5"), ("Nice", "0600", "4"), ("Dijon", "2100", "3"),
    ("Clermont-Ferrand", "6300", "4"), ("Évry", "9100", "1"), ("Reims", "5110", "3"),
    ("Versailles", "7800", "1"), ("Brest", "2920", "2"), ("Saint-Étienne", "4200", "4"),
    ("Aix-en-Provence", "1310", "4"), ("Sophia-Antipolis", "0656", "4"), ("Caen", "1400", "2"),
]


def fr_street(rng):
    names = ("des Lilas|de la République|Victor Hugo|Jean Jaurès|du Général de Gaulle|Pasteur|"
             "de la Gare|des Écoles|du Château|Gambetta|de Verdun|Émile Zola|des Acacias|"
             "Saint-Michel|de l'Église|du Moulin|des Peupliers|Voltaire|Molière|de la Paix|"
             "du Maréchal Foch|Aristide Briand|Louis Pasteur|des Tilleuls|de Bretagne").split("|")
    kinds = ["rue", "avenue", "bd", "boulevard", "place", "allée", "impasse", "chemin"]
    number = rng.between(1, 180)
    extra = rng.pick(["", "", "", "", "", " bis", " ter"])
    return rng.weighted([(f"{number}{extra}, {rng.pick(kinds)} {rng.pick(names)}", 8),
                         (f"{number}{extra} {rng.pick(kinds)} {rng.pick(names)}", 6),
                         ("Résidence " + rng.pick(["Les Pins", "Le Parc", "Beauséjour", "Les Érables"]), 1)])


def fr_phone(rng, zone):
    groups = " ".join(rng.digits(2) for _ in range(4))
    dotted = groups.replace(" ", ".")
    return rng.weighted([(f"0{zone} {groups}", 8), (f"+33 {zone} {groups}", 4), (f"0{zone}.{dotted}", 2),
                         (f"(33) {zone} {groups}", 1), (f"+33 (0){zone} {groups}", 2)])


BE_CITIES = [("Bruxelles", "1000", "2"), ("Antwerpen", "2000", "3"), ("Gent", "9000", "9"),
             ("Liège", "4000", "4"), ("Leuven", "3000", "16"), ("Namur", "5000", "81"),
             ("Brugge", "8000", "50"), ("Mechelen", "2800", "15"), ("Hasselt", "3500", "11"),
             ("Louvain-la-Neuve", "1348", "10"), ("Kortrijk", "8500", "56")]
NL_CITIES = [("Amsterdam", "10", "20"), ("Rotterdam", "30", "10"), ("Utrecht", "35", "30"),
             ("Den Haag", "25", "70"), ("Eindhoven", "56", "40"), ("Groningen", "97", "50"),
             ("Leiden", "23", "71"), ("Delft", "26", "15"), ("Nijmegen", "65", "24"),
             ("Enschede", "75", "53"), ("Haarlem", "20", "23"), ("Tilburg", "50", "13"),
             ("Zwolle", "80", "38"), ("Maastricht", "62", "43"), ("Arnhem", "68", "26"),
             ("Amersfoort", "38", "33"), ("Hilversum", "12", "35"), ("Leeuwarden", "89", "58")]


def nl_street(rng):
    stems = ("Dorps Kerk Molen School Stations Heren Keizers Prinsen Linden Beuken Eiken Berken "
             "Rozen Tulpen Vondel Rembrandt Van Gogh Spoor Markt Haven Wilhelmina Juliana Beatrix "
             "Oranje Nassau Bosch Zuider Noorder").split()
    kinds = ["straat", "laan", "weg", "gracht", "plein", "singel", "kade", "dijk", "hof"]
    stem = rng.pick(stems)
    sep = " " if " " in stem or stem[0].islower() else ""
    return f"{stem}{sep}{rng.pick(kinds)} {rng.between(1, 320)}{rng.pick(['', '', '', '', '-A', ' bis', ' II'])}"


def nl_postcode(rng, prefix):
    letters = "ABCDEGHJKLMNPRSTVWXZ"
    return f"{prefix}{rng.digits(2)} {rng.pick(letters)}{rng.pick(letters)}"


NORDIC_CITIES = {
    "se": [("Stockholm", "1", "8"), ("Göteborg", "41", "31"), ("Malmö", "21", "40"),
           ("Uppsala", "75", "18"), ("Linköping", "58", "13"), ("Västerås", "72", "21"),
           ("Örebro", "70", "19"), ("Umeå", "90", "90"), ("Lund", "22", "46"), ("Jönköping", "55", "36"),
           ("Norrköping", "60", "11"), ("Luleå", "97", "920"), ("Växjö", "35", "470"),
           ("Gävle", "80", "26"), ("Sundsvall", "85", "60"), ("Borås", "50", "33")],
    "no": [("Oslo", "0", "22"), ("Bergen", "50", "55"), ("Trondheim", "70", "73"),
           ("Stavanger", "40", "51"), ("Tromsø", "90", "77"), ("Kristiansand", "46", "38"),
           ("Drammen", "30", "32"), ("Bodø", "80", "75"), ("Ålesund", "60", "70"),
           ("Lillehammer", "26", "61")],
    "dk": [("København K", "1", "33"), ("Århus C", "80", "86"), ("Odense C", "50", "66"),
           ("Aalborg", "90", "98"), ("Esbjerg", "67", "75"), ("Randers", "89", "86"),
           ("Kolding", "60", "75"), ("Roskilde", "40", "46"), ("Lyngby", "28", "45"),
           ("Køge", "46", "56"), ("Næstved", "47", "55")],
    "fi": [("Helsinki", "00", "9"), ("Espoo", "02", "9"), ("Tampere", "33", "3"), ("Turku", "20", "2"),
           ("Oulu", "90", "8"), ("Jyväskylä", "40", "14"), ("Lahti", "15", "3"), ("Kuopio", "70", "17"),
           ("Vaasa", "65", "6"), ("Hämeenlinna", "13", "3"), ("Seinäjoki", "60", "6")],
}
NORDIC_STREETS = {
    "se": (["Stor", "Kungs", "Drottning", "Kyrko", "Skol", "Järnvägs", "Björk", "Ek", "Lind",
            "Sjö", "Strand", "Vasa", "Tegnér", "Linné", "Ängs", "Åsgränds"],
           ["gatan", "vägen", "gränd", "backen", "torget", "stigen"]),
    "no": (["Stor", "Kirke", "Skole", "Dronning", "Konge", "Strand", "Bjørke", "Fjell", "Sjø",
            "Øvre Slotts", "Nedre Bakke", "Tors"],
           ["gata", "gaten", "veien", "vegen", "bakken", "gate"]),
    "dk": (["Vester", "Nørre", "Øster", "Søndre", "Kirke", "Skole", "Strand", "Bøge", "Lærke",
            "Ny", "Gammel Kongeve", "Åbou"],
           ["gade", "vej", "stræde", "allé", "torv"]),
    "fi": (["Mannerheimin", "Hämeen", "Kauppa", "Koulu", "Kirkko", "Rauhan", "Aleksanterin",
            "Puisto", "Ranta", "Satama", "Länsi", "Itä"],
           ["katu", "tie", "kuja", "polku"]),
}


def nordic_street(rng, code):
    stems, kinds = NORDIC_STREETS[code]
    street = f"{rng.pick(stems)}{rng.pick(kinds)} {rng.between(1, 140)}"
    if code == "fi" and rng.chance(50):
        street += f" {rng.pick('ABCD')} {rng.between(1, 40)}"
    elif code == "se" and rng.chance(20):
        street += f" {rng.pick('ABC')}"
    elif code == "dk" and rng.chance(40):
        street += f", {rng.between(1, 5)}. {rng.pick(['th.', 'tv.', 'mf.'])}"
    return street


def nordic_postal(rng, code, prefix):
    if code == "se":
        digits = (prefix + rng.digits(5))[:5]
        return f"{digits[:3]} {digits[3:]}"
    if code == "fi":
        return (prefix + rng.digits(5))[:5]
    return (prefix + rng.digits(4))[:4]


def pattern_number(rng, pattern):
    """A subscriber number: pattern holds # for digits and any separators, e.g. '## ## ##'."""
    number = "".join(str(rng.below(10)) if c == "#" else c for c in pattern)
    return "5" + number[1:] if number[0] == "0" else number


def grouped_phone(rng, cc, area, pattern):
    number = pattern_number(rng, pattern)
    return rng.weighted([(f"+{cc} {area} {number}", 6), (f"0{area}-{number}", 4),
                         (f"0{area} {number}", 3), (f"+{cc} (0){area} {number}", 1)])


ES_CITIES = [("Madrid", "280", "91"), ("Barcelona", "080", "93"), ("Valencia", "460", "96"),
             ("Sevilla", "410", "95"), ("Málaga", "290", "95"), ("Zaragoza", "500", "976"),
             ("Bilbao", "480", "94"), ("Córdoba", "140", "957"), ("Alicante", "030", "96"),
             ("Valladolid", "470", "983"), ("Granada", "180", "958"), ("Salamanca", "370", "923"),
             ("A Coruña", "150", "981"), ("San Sebastián", "200", "943"),
             ("Palma de Mallorca", "070", "971"), ("Logroño", "260", "941"), ("Cádiz", "110", "956"),
             ("León", "240", "987"), ("Girona", "170", "972"), ("Sabadell", "082", "93")]


def es_street(rng, code="es"):
    names = ("Mayor|de Alcalá|Gran Vía|de la Constitución|del Sol|San Vicente|de Colón|Real|"
             "del Carmen|de Andalucía|de la Paz|Nueva|de Goya|de Velázquez|del Príncipe|"
             "de la Libertad|de Cervantes|del Mar|de Aragón|de Balmes|de Gràcia|de Sant Joan").split("|")
    kinds = ["Calle", "C/", "Avda.", "Avenida", "Paseo", "Plaza", "Pza.", "Carrer"] if code == "es" else \
        ["Calle", "Av.", "Avenida", "Paseo", "Boulevard"]
    flat = rng.pick(["", "", f", {rng.between(1, 8)}º {rng.pick(['A', 'B', 'C', 'izq.', 'dcha.', '1ª', '2ª'])}",
                     f", bajo", f", {rng.between(1, 6)}º"])
    return f"{rng.pick(kinds)} {rng.pick(names)}, {rng.between(1, 250)}{flat}"


def es_phone(rng, area):
    rest = rng.digits(9 - len(area))
    if len(area) == 2:
        body = f"{rest[:3]} {rest[3:5]} {rest[5:]}"
    else:
        body = f"{rest[:2]} {rest[2:4]} {rest[4:]}"
    return rng.weighted([(f"+34 {area} {body}", 5), (f"({area}) {body}", 3), (f"{area} {body}", 3),
                         (f"{area}-{body}", 2), (f"+34-{area}-{rest}", 1)])


PT_CITIES = [("Lisboa", "1", "21"), ("Porto", "4", "22"), ("Coimbra", "3", "239"), ("Braga", "47", "253"),
             ("Faro", "80", "289"), ("Aveiro", "38", "234"), ("Setúbal", "29", "265"), ("Évora", "70", "266")]
BR_CITIES = [("São Paulo", "SP", "01", "11"), ("Rio de Janeiro", "RJ", "20", "21"),
             ("Belo Horizonte", "MG", "30", "31"), ("Curitiba", "PR", "80", "41"),
             ("Porto Alegre", "RS", "90", "51"), ("Florianópolis", "SC", "88", "48"),
             ("Campinas", "SP", "13", "19"), ("Recife", "PE", "50", "81"), ("Salvador", "BA", "40", "71"),
             ("Brasília", "DF", "70", "61"), ("Goiânia", "GO", "74", "62"), ("Niterói", "RJ", "24", "21")]
IT_CITIES = [("Milano", "201", "02", "MI"), ("Roma", "001", "06", "RM"), ("Torino", "101", "011", "TO"),
             ("Bologna", "401", "051", "BO"), ("Firenze", "501", "055", "FI"), ("Napoli", "801", "081", "NA"),
             ("Genova", "161", "010", "GE"), ("Padova", "351", "049", "PD"), ("Verona", "371", "045", "VR"),
             ("Trieste", "341", "040", "TS"), ("Pisa", "561", "050", "PI"), ("Parma", "431", "0521", "PR"),
             ("Bari", "701", "080", "BA"), ("Palermo", "901", "091", "PA"), ("Cagliari", "091", "070", "CA"),
             ("Forlì", "471", "0543", "FC"), ("Cantù", "220", "031", "CO"), ("Modena", "411", "059", "MO")]


def it_street(rng):
    names = ("Roma|Giuseppe Verdi|Garibaldi|Mazzini|Cavour|Dante Alighieri|Vittorio Emanuele II|"
             "XX Settembre|della Repubblica|dei Mille|Marconi|Manzoni|Leopardi|San Francesco|"
             "della Libertà|Gramsci|Matteotti|dell'Università|Nazionale|Santa Lucia").split("|")
    kinds = ["Via", "Via", "Via", "Viale", "Corso", "Piazza", "Largo", "V.le"]
    sep = rng.pick([" ", ", "])
    suffix = rng.pick(["", "", "", "/A", "/b", " int. 4"])
    return f"{rng.pick(kinds)} {rng.pick(names)}{sep}{rng.between(1, 240)}{suffix}"


AU_PLACES = [("Fitzroy", "VIC", "3065", "3"), ("Carlton", "VIC", "3053", "3"), ("Geelong", "VIC", "3220", "3"),
             ("Ballarat", "VIC", "3350", "3"), ("Parramatta", "NSW", "2150", "2"),
             ("Newtown", "NSW", "2042", "2"), ("Chatswood", "NSW", "2067", "2"),
             ("Wollongong", "NSW", "2500", "2"), ("Newcastle", "NSW", "2300", "2"),
             ("Toowong", "QLD", "4066", "7"), ("Fortitude Valley", "QLD", "4006", "7"),
             ("Townsville", "QLD", "4810", "7"), ("Fremantle", "WA", "6160", "8"),
             ("Subiaco", "WA", "6008", "8"), ("Glenelg", "SA", "5045", "8"), ("Norwood", "SA", "5067", "8"),
             ("Hobart", "TAS", "7000", "3"), ("Launceston", "TAS", "7250", "3"),
             ("Canberra", "ACT", "2600", "2"), ("Darwin", "NT", "0800", "8"), ("Cairns", "QLD", "4870", "7")]
NZ_PLACES = [("Auckland", "9"), ("Wellington", "4"), ("Christchurch", "3"), ("Dunedin", "3"),
             ("Hamilton", "7"), ("Palmerston North", "6"), ("Nelson", "3"), ("Tauranga", "7")]
IE_PLACES = [("Dublin 2", "1"), ("Dublin 4", "1"), ("Dublin 6W", "1"), ("Cork", "21"), ("Galway", "91"),
             ("Limerick", "61"), ("Tralee, Co. Kerry", "66"), ("Sligo", "71"), ("Dún Laoghaire, Co. Dublin", "1")]
IE_FIRST = "Seán Siobhán Pádraig Ciarán Eoin Niamh Aoife Declan Colm Brendan Fergal Róisín Máire Dónal Liam Conor Fiona Orla".split()
IE_LAST = "Murphy Kelly O'Sullivan Walsh Smith O'Brien Byrne Ryan O'Connor O'Neill Ó Briain Doyle McCarthy Gallagher Ó Súilleabháin Keane Nolan Quinn Brennan Fitzpatrick".split()
ZA_PLACES = [("Johannesburg", "2001", "11"), ("Cape Town", "8001", "21"), ("Durban", "4001", "31"),
             ("Pretoria", "0002", "12"), ("Stellenbosch", "7600", "21"), ("Port Elizabeth", "6001", "41")]
ZA_LAST = "van der Merwe|du Plessis|Venter|Botha|Pretorius|Nel|Kruger|Smit|Steyn|Coetzee|Naidoo|Pillay|Smith|Nkosi|Dlamini|Jacobs".split("|")
ZA_FIRST = "Johan Hennie Kobus Pieter Willem Francois Thabo Sipho Ravi Andre Riaan Marius Elmarie Annelie Lindiwe".split()
JP_PLACES = [("Tokyo", "1", "3"), ("Osaka", "5", "6"), ("Yokohama", "2", "45"), ("Nagoya", "4", "52"),
             ("Kyoto", "60", "75"), ("Sapporo", "06", "11"), ("Fukuoka", "81", "92"), ("Sendai", "98", "22")]
JP_FIRST = "Takashi Hiroshi Kenji Satoshi Akira Yuki Makoto Kazuo Tetsuya Naoki Shinji Masahiro Keiko Yumiko Naoko Tomoko".split()
JP_LAST = "Sato Suzuki Takahashi Tanaka Watanabe Ito Yamamoto Nakamura Kobayashi Kato Yoshida Yamada Sasaki Yamaguchi Matsumoto Inoue Kimura Hayashi Shimizu Okada".split()
CZ_PLACES = [("Praha 2", "120", "2"), ("Praha 6", "160", "2"), ("Brno", "602", "5"), ("Ostrava", "702", "69"),
             ("Olomouc", "772", "68"), ("Liberec", "460", "48"), ("Hradec Králové", "500", "49"),
             ("Pardubice", "530", "40"), ("Zlín", "760", "67")]
CZ_FIRST = "Tomáš Petr Pavel Jan Martin Michal Lukáš Jaroslav Josef Václav Miroslav Karel Milan Vladimír Zuzana Hana Jana Lenka".split()
CZ_LAST = "Novák Svoboda Novotný Procházka Horák Veselý Marek Pokorný Král Beneš Fiala Doležal Zeman Navrátil Urban Blažek Bartoš Polák Musil Šimek Malý Holub Kadlec Dušek Hájek".split()
PL_PLACES = [("Warszawa", "00", "22"), ("Kraków", "30", "12"), ("Gdansk", "80", "58"), ("Wroclaw", "50", "71"),
             ("Poznan", "60", "61"), ("Lodz", "90", "42"), ("Szczecin", "70", "91"), ("Katowice", "40", "32")]
PL_FIRST = "Piotr Tomasz Marek Krzysztof Andrzej Pawel Michal Jacek Wojciech Adam Rafal Grzegorz Agnieszka Katarzyna Magdalena Ewa".split()
PL_LAST = "Nowak Kowalski Wisniewski Wozniak Kowalczyk Kaminski Lewandowski Zielinski Szymanski Dabrowski Kozlowski Jankowski Mazur Krawczyk Piotrowski Grabowski".split()
RU_PLACES = [("Moscow", "117", "095"), ("St. Petersburg", "19", "812"), ("Novosibirsk", "630", "3832"),
             ("Yekaterinburg", "620", "3432"), ("Nizhny Novgorod", "603", "8312"), ("Kazan", "420", "8432")]
RU_FIRST = "Sergei Alexei Dmitri Andrei Vladimir Igor Oleg Yuri Mikhail Pavel Nikolai Konstantin Elena Olga Natalia Irina".split()
RU_LAST = "Ivanov Smirnov Kuznetsov Popov Sokolov Lebedev Kozlov Novikov Morozov Volkov Solovyov Vasiliev Zaitsev Pavlov Semenov Golubev".split()
HU_PLACES = [("Budapest", "1", "1"), ("Debrecen", "40", "52"), ("Szeged", "67", "62"), ("Pécs", "76", "72"),
             ("Gyor", "90", "96"), ("Miskolc", "35", "46")]
HU_FIRST = "László Zoltán Gábor István Péter Attila Tamás János Sándor Ferenc Csaba Katalin Éva Zsuzsa".split()
HU_LAST = "Nagy Kovács Tóth Szabó Horváth Varga Kiss Molnár Németh Farkas Balogh Papp Takács Juhász Mészáros Simon".split()
IL_PLACES = [("Tel Aviv", "61", "3"), ("Jerusalem", "91", "2"), ("Haifa", "31", "4"), ("Herzliya", "46", "9"),
             ("Rehovot", "76", "8")]
IL_FIRST = "Yossi Avi Moshe Dana Eyal Gil Ronit Uri Amir Noa Oren Tal".split()
IL_LAST = "Cohen Levi Mizrahi Friedman Peretz Biton Katz Shapiro Azoulay Dahan Ben-David Goldstein".split()
IN_PLACES = [("Bangalore", "560", "80"), ("Pune", "411", "20"), ("Mumbai", "400", "22"), ("Chennai", "600", "44"),
             ("Hyderabad", "500", "40"), ("New Delhi", "110", "11")]
IN_FIRST = "Rajesh Anil Sunil Vijay Suresh Ramesh Prakash Arun Sanjay Ravi Priya Anjali Deepa Kavita".split()
IN_LAST = "Kumar Sharma Nair Iyer Rao Reddy Gupta Patel Singh Menon Joshi Desai Kulkarni Pillai".split()
MX_PLACES = [("México, D.F.", "C.P. 06", "5"), ("Guadalajara, Jal.", "C.P. 44", "3"),
             ("Monterrey, N.L.", "C.P. 64", "8"), ("Puebla, Pue.", "C.P. 72", "22"),
             ("Mérida, Yuc.", "C.P. 97", "99")]
AR_PLACES = [("Buenos Aires", "1", "1"), ("Córdoba", "50", "351"), ("Rosario", "20", "341"),
             ("Mendoza", "55", "261"), ("La Plata", "19", "221")]
GR_PLACES = [("Athens", "10", "1"), ("Thessaloniki", "54", "31"), ("Patras", "26", "61"), ("Heraklion", "71", "81")]
GR_FIRST = "Nikos Giorgos Dimitris Kostas Yannis Panagiotis Vasilis Christos Maria Eleni Katerina".split()
GR_LAST = "Papadopoulos Georgiou Dimitriou Nikolaidis Konstantinou Pappas Oikonomou Vlachos Karagiannis Makris".split()
IS_PLACES = [("Reykjavík", "101", "5"), ("Reykjavík", "105", "5"), ("Kópavogur", "200", "5"),
             ("Akureyri", "600", "46"), ("Hafnarfjörður", "220", "5")]
IS_FIRST = "Jón Guðmundur Sigurður Gunnar Ólafur Einar Kristján Þórður Sigríður Guðrún Kristín Anna".split()


class Region:
    def __init__(self, code, weight, country, lang="en"):
        self.code = code
        self.weight = weight
        self.country = country  # weighted (text, weight) pairs
        self.lang = lang


REGIONS = [
    Region("us", 480, [("USA", 60), ("U.S.A.", 14), ("United States", 12), ("US", 4), ("U.S.", 3), ("", 7)]),
    Region("ca", 45, [("Canada", 95), ("CANADA", 5)]),
    Region("uk", 75, [("UK", 40), ("United Kingdom", 25), ("England", 20), ("U.K.", 8), ("Great Britain", 7)]),
    Region("ie", 8, [("Ireland", 85), ("Éire", 5), ("Republic of Ireland", 10)], "en"),
    Region("de", 70, [("Germany", 60), ("Deutschland", 30), ("Federal Republic of Germany", 2), ("BRD", 3), ("F.R.G.", 5)], "de"),
    Region("at", 10, [("Austria", 60), ("Österreich", 40)], "de"),
    Region("ch", 10, [("Switzerland", 55), ("Schweiz", 30), ("Suisse", 15)], "de"),
    Region("fr", 25, [("France", 100)], "fr"),
    Region("be", 9, [("Belgium", 50), ("Belgique", 25), ("België", 25)], "nl"),
    Region("nl", 28, [("The Netherlands", 45), ("Netherlands", 25), ("Holland", 20), ("Nederland", 10)], "nl"),
    Region("se", 20, [("Sweden", 70), ("Sverige", 30)], "sv"),
    Region("no", 10, [("Norway", 75), ("Norge", 25)], "sv"),
    Region("dk", 10, [("Denmark", 70), ("Danmark", 30)], "sv"),
    Region("fi", 12, [("Finland", 80), ("Suomi", 20)], "sv"),
    Region("is", 2, [("Iceland", 80), ("Ísland", 20)], "sv"),
    Region("es", 18, [("Spain", 55), ("España", 45)], "es"),
    Region("pt", 5, [("Portugal", 100)], "pt"),
    Region("br", 8, [("Brazil", 60), ("Brasil", 40)], "pt"),
    Region("it", 18, [("Italy", 65), ("Italia", 35)], "it"),
    Region("au", 38, [("Australia", 100)]),
    Region("nz", 9, [("New Zealand", 90), ("NZ", 10)]),
    Region("za", 7, [("South Africa", 85), ("RSA", 15)]),
    Region("jp", 6, [("Japan", 100)]),
    Region("cz", 5, [("Czech Republic", 100)]),
    Region("pl", 5, [("Poland", 100)]),
    Region("ru", 6, [("Russia", 85), ("Russian Federation", 15)]),
    Region("hu", 3, [("Hungary", 100)]),
    Region("il", 5, [("Israel", 100)]),
    Region("in", 4, [("India", 100)]),
    Region("mx", 3, [("Mexico", 50), ("México", 50)], "es"),
    Region("ar", 3, [("Argentina", 100)], "es"),
    Region("gr", 3, [("Greece", 100)]),
]
REGION_BY_CODE = {r.code: r for r in REGIONS}


# People everyone knows, whom the name lists above could spell; matched on first and last name.
FAMOUS = set("""
John Romero|John Carmack|Tom Hall|Scott Miller|George Broussard|Tim Sweeney|Phil Katz|Bob Wallace|
Jim Knopf|Justin Frankel|Mark Russinovich|Jeff Minter|Ken Silverman|Michael Abrash|Peter Norton|
Dan Bricklin|Bob Frankston|Mitch Kapor|Gary Kildall|Tim Paterson|Larry Wall|Dennis Ritchie|
Ken Thompson|Brian Kernighan|Bill Joy|Marc Andreessen|Jim Clark|Steve Case|Jeff Bezos|Larry Page|
Steve Ballmer|Bill Gates|Paul Allen|Steve Jobs|Steve Wozniak|Michael Dell|Larry Ellison|
Scott McNealy|Andy Grove|Gordon Moore|Eric Schmidt|John Warnock|Nolan Bushnell|Sid Meier|
Will Wright|Richard Garriott|Roberta Williams|Ken Williams|Chris Sawyer|Jordan Mechner|Al Lowe|
Brian Fargo|Michael Jackson|George Bush|Bill Clinton|Jimmy Carter|Ronald Reagan|Nancy Reagan|
Hillary Clinton|Al Gore|Tom Hanks|James Brown|Tom Jones|George Michael|Paul Simon|Bob Dylan|
John Lennon|Paul McCartney|George Harrison|David Bowie|Michael Jordan|Tiger Woods|Mike Tyson|
Tom Cruise|Harrison Ford|Kevin Bacon|Jim Carrey|John Wayne|Mark Twain|Bruce Lee|Michael Johnson|
Carl Lewis|Kenny Rogers|Willie Nelson|Patrick Stewart|Jack Nicholson|Elizabeth Taylor|
Julia Roberts|Steve Martin|John Goodman|Bruce Willis|Kevin Costner|Mel Gibson|Henry Ford|
George Washington|Abraham Lincoln|John Adams|James Madison|Andrew Jackson|John Kennedy|
Martin Luther|Michael Moore|Jerry Lewis|Dean Martin|Frank Sinatra|Johnny Cash|Jack Black|
James Dean|Henry Fonda|Paul Newman|Steve McQueen|Robert Redford|Billy Joel|Carole King|
Stephen King|Dan Brown|John Grisham|Tom Clancy|Anne Rice|Douglas Adams|Michael Fox|
Samuel Jackson|John Williams|Michael Schumacher|Ralf Schumacher|Boris Becker|Steffi Graf|
Helmut Kohl|Johan Cruijff|Bjorn Borg|Gary Oldman|Oliver Stone|Stanley Kubrick|Walter Cronkite|
Larry King|Jay Leno|David Letterman|Howard Stern|Bob Marley|Mariah Carey|Paul Anderson|
Peter Jackson|Ray Charles|Chuck Norris|Jackie Chan|Barbara Walters|Donald Trump|Jesse Jackson
""".replace("\n", "").split("|"))


def famous(name):
    words = [w for w in ascii_fold(name).replace(".", ". ").split() if not w.endswith(".") and
             w not in ("Jr.", "Sr.", "II", "III")]
    return len(words) >= 2 and f"{words[0]} {words[-1]}" in FAMOUS


def person_name(rng, code):
    """A personal name as the person would have typed it, never one of a famous person."""
    while True:
        name = any_person_name(rng, code)
        if not famous(name):
            return name


def any_person_name(rng, code):
    if code in ("us", "ca_en", "au", "nz"):
        first, last = rng.pick(EN_FIRST), rng.pick(EN_LAST)
        style = rng.weighted([("plain", 70), ("middle", 22), ("initials", 3), ("dr", 1), ("jr", 2), ("nick", 2)])
        if style == "middle":
            return f"{first} {rng.pick('ABCDEFGHJKLMNPRSTW')}. {last}"
        if style == "initials":
            return f"{first[0]}. {rng.pick('ABCDEFGHJKLMNPRSTW')}. {last}"
        if style == "dr":
            return f"Dr. {first} {last}"
        if style == "jr":
            return f"{first} {last} {rng.pick(['Jr.', 'III', 'II', 'Sr.'])}"
        return f"{first} {last}"
    if code == "uk":
        first, last = rng.pick(UK_FIRST), rng.pick(UK_LAST)
        if rng.chance(12):
            return f"{first} {rng.pick('ABCDEFGHJKLMNPRSTW')}. {last}"
        if rng.chance(3):
            return f"Dr {first} {last}"
        return f"{first} {last}"
    if code == "ie":
        return f"{rng.pick(IE_FIRST)} {rng.pick(IE_LAST)}"
    if code in ("de", "at", "ch"):
        first, last = rng.pick(DE_FIRST), rng.pick(DE_LAST)
        if rng.chance(3):
            return f"Dr. {first} {last}"
        if rng.chance(3):
            return f"{first} {last}-{rng.pick(DE_LAST)}"
        return f"{first} {last}"
    if code in ("fr", "ca_fr"):
        last = rng.pick(QC_LAST if code == "ca_fr" else FR_LAST)
        return f"{rng.pick(FR_FIRST)} {last}"
    if code == "be":
        if rng.chance(40):
            return f"{rng.pick(FR_FIRST)} {rng.pick(FR_LAST)}"
        return f"{rng.pick(NL_FIRST)} {rng.pick(NL_LAST)}"
    if code == "nl":
        return f"{rng.pick(NL_FIRST)} {rng.pick(NL_LAST)}"
    if code in NORDIC:
        first_names, last_names = NORDIC[code]
        return f"{rng.pick(first_names)} {rng.pick(last_names)}"
    if code == "is":
        first = rng.pick(IS_FIRST)
        father = rng.pick(["Jóns", "Guðmunds", "Sigurðar", "Gunnars", "Ólafs", "Einars", "Kristjáns"])
        suffix = "dóttir" if first in ("Sigríður", "Guðrún", "Kristín", "Anna") else "son"
        return f"{first} {father}{suffix}"
    if code in ("es", "mx", "ar"):
        first, last = rng.pick(ES_FIRST), rng.pick(ES_LAST)
        if code == "es" and rng.chance(45):
            return f"{first} {last} {rng.pick(ES_LAST)}"
        if rng.chance(8):
            return f"{first} {rng.pick(['María', 'Luis', 'Antonio', 'Carlos', 'Manuel'])} {last}"
        return f"{first} {last}"
    if code in ("pt", "br"):
        first, last = rng.pick(PT_FIRST), rng.pick(PT_LAST)
        if rng.chance(40):
            return f"{first} {rng.pick(PT_LAST)} {last}"
        if rng.chance(10):
            return f"{first} {rng.pick(['da', 'dos', 'de'])} {last}"
        return f"{first} {last}"
    if code == "it":
        return f"{rng.pick(IT_FIRST)} {rng.pick(IT_LAST)}"
    table = {"za": (ZA_FIRST, ZA_LAST), "jp": (JP_FIRST, JP_LAST), "cz": (CZ_FIRST, CZ_LAST),
             "pl": (PL_FIRST, PL_LAST), "ru": (RU_FIRST, RU_LAST), "hu": (HU_FIRST, HU_LAST),
             "il": (IL_FIRST, IL_LAST), "in": (IN_FIRST, IN_LAST), "gr": (GR_FIRST, GR_LAST)}
    first_names, last_names = table[code]
    last = rng.pick(last_names)
    first = rng.pick(first_names)
    if code == "cz" and first in ("Zuzana", "Hana", "Jana", "Lenka"):
        last = {"Novák": "Nováková", "Svoboda": "Svobodová", "Horák": "Horáková", "Král": "Králová",
                "Marek": "Marková", "Beneš": "Benešová"}.get(last, "Nováková")
    if code == "ru" and first in ("Elena", "Olga", "Natalia", "Irina"):
        last += "a"
    if code == "hu" and rng.chance(15):
        return f"{last} {first}"  # family name first, as Hungarians write it
    return f"{first} {last}"


def address(rng, code, company):
    """The postal address of one author as four lines (street, second line, city with post code,
    country) and a function that makes telephone numbers of the same place."""
    lines, phone = ADDRESS_MAKERS[code](rng, code, company)
    country = rng.weighted(REGION_BY_CODE[code].country)
    if country == "England":
        city = lines[2].split(" ")[0].rstrip(",").title()
        country = "Scotland" if city in UK_SCOTTISH else "Wales" if city in UK_WELSH else \
            "Northern Ireland" if city == "Belfast" else country
    return lines + [country], phone


def _us(rng, code, company):
    city = rng.pick(US_CITIES)
    line1 = f"P.O. Box {rng.between(10, 9999)}" if rng.chance(8) else us_street(rng)
    line2 = us_line2(rng, company) if rng.chance(22) else ""
    return [line1, line2, us_cityzip(rng, city)], lambda r: nanp_phone(r, city[3], company)


CA_PROVINCES = {"ON": "Ontario", "QC": "Québec", "BC": "British Columbia"}


def _ca(rng, code, company):
    city = rng.pick(CA_CITIES)
    french = city[1] == "QC"
    line2 = ""
    if rng.chance(15):
        line2 = rng.pick([f"Suite {rng.between(100, 900)}", f"Apt. {rng.between(1, 40)}",
                          f"bureau {rng.between(100, 500)}" if french else f"Unit {rng.between(1, 30)}",
                          f"C.P. {rng.between(100, 9999)}" if french else f"P.O. Box {rng.between(100, 9999)}"])
    postal = ca_postal(rng, city[2])
    province = CA_PROVINCES.get(city[1], city[1])
    cityzip = rng.weighted([(f"{city[0]}, {city[1]} {postal}", 8), (f"{city[0]}, {province}  {postal}", 2),
                            (f"{city[0]} ({city[1]}) {postal}", 2 if french else 0)])
    return [ca_street(rng, french), line2, cityzip], lambda r: nanp_phone(r, city[3], company)


UK_LOCALITIES = ["Kingsdown", "Redland", "Headingley", "Jesmond", "Clifton", "Didsbury", "Morningside",
                 "Hillhead", "Stoke Newington", "Crouch End", "Harborne", "Little Shelford", "Great Ayton",
                 "Upper Norwood", "Lower Earley"]


def _uk(rng, code, company):
    city = rng.pick(UK_CITIES)
    line2 = ""
    if rng.chance(30):
        park = f"Unit {rng.between(1, 40)}, {rng.pick(['Enterprise', 'Riverside', 'Station', 'Abbey'])} Business Park"
        line2 = park if company and rng.chance(30) else rng.pick(UK_LOCALITIES)
    postcode = uk_postcode(rng, city[1])
    cityzip = rng.weighted([(f"{city[0]} {postcode}", 12), (f"{city[0]}, {postcode}", 3),
                            (f"{city[0].upper()} {postcode}", 2)])
    return [uk_street(rng), line2, cityzip], lambda r: uk_phone(r, city[2])


def _ie(rng, code, company):
    city = rng.pick(IE_PLACES)
    return [uk_street(rng), "", city[0]], lambda r: rng_phone(r, "353", city[1], "### ####")


GERMAN_SPEAKING = {"de": (DE_CITIES, "D", 5, "49"), "at": (AT_CITIES, "A", 4, "43"), "ch": (CH_CITIES, "CH", 4, "41")}


def _de(rng, code, company):
    cities, letter, digits, cc = GERMAN_SPEAKING[code]
    city = rng.pick(cities)
    line2 = f"Postfach {rng.between(10, 9999)}" if rng.chance(10) else ""
    postal = (city[1] + rng.digits(digits))[:digits]
    cityzip = rng.weighted([(f"{letter}-{postal} {city[0]}", 6), (f"{postal} {city[0]}", 6),
                            (f"{letter} {postal} {city[0]}", 1)])
    return [de_street(rng), line2, cityzip], lambda r: de_phone(r, city[2], cc)


def _fr(rng, code, company):
    city = rng.pick(FR_CITIES)
    line2 = ""
    if rng.chance(12):
        line2 = rng.pick([f"BP {rng.between(1, 999)}", f"Bâtiment {rng.pick('ABCD')}",
                          f"{rng.between(1, 9)}e étage", f"Cedex {rng.between(1, 20)}"])
    postal = (city[1] + rng.digits(5))[:5]
    name = city[0].upper() if rng.chance(35) else city[0]  # as the post office prints it
    cityzip = rng.weighted([(f"{postal} {name}", 8), (f"F-{postal} {name}", 4)])
    return [fr_street(rng), line2, cityzip], lambda r: fr_phone(r, city[2])


def _be(rng, code, company):
    city = rng.pick(BE_CITIES)
    street = nl_street(rng) if rng.chance(60) else fr_street(rng)
    cityzip = rng.weighted([(f"B-{city[1]} {city[0]}", 6), (f"{city[1]} {city[0]}", 5)])
    return [street, "", cityzip], lambda r: grouped_phone(r, "32", city[2], "### ## ##")


def _nl(rng, code, company):
    city = rng.pick(NL_CITIES)
    street = f"Postbus {rng.between(10, 9999)}" if rng.chance(5) else nl_street(rng)
    postal = nl_postcode(rng, city[1])
    name = city[0].upper() if rng.chance(20) else city[0]
    cityzip = rng.weighted([(f"{postal} {name}", 8), (f"NL-{postal} {name}", 3), (f"{postal}  {name}", 1)])
    pattern = "#######" if len(city[2]) == 2 else "######"
    return [street, "", cityzip], lambda r: grouped_phone(r, "31", city[2], pattern)


NORDIC_FORMS = {  # post box word, country letter, calling code, number pattern
    "se": ("Box", "S", "46", "### ## ##"), "no": ("Postboks", "N", "47", "## ## ##"),
    "dk": ("Postboks", "DK", "45", "## ##"), "fi": ("PL", "FIN", "358", "### ####"),
}


def _nordic(rng, code, company):
    city = rng.pick(NORDIC_CITIES[code])
    box, letter, cc, pattern = NORDIC_FORMS[code]
    street = f"{box} {rng.between(10, 9999)}" if rng.chance(6) else nordic_street(rng, code)
    if code == "fi" and rng.chance(30):
        letter = "SF"
    postal = nordic_postal(rng, code, city[1])
    name = city[0].upper() if code == "se" and rng.chance(30) else city[0]
    cityzip = rng.weighted([(f"{letter}-{postal} {name}", 6), (f"{postal} {name}", 5)])
    if code in ("no", "dk"):  # no trunk prefix there
        return [street, "", cityzip], lambda r: rng_phone(r, cc, city[2], pattern)
    return [street, "", cityzip], lambda r: grouped_phone(r, cc, city[2], pattern)


IS_STREETS = ["Laugavegur", "Hverfisgata", "Skólavörðustígur", "Suðurgata", "Bárugata", "Tjarnargata"]


def _is(rng, code, company):
    city = rng.pick(IS_PLACES)
    street = f"{rng.pick(IS_STREETS)} {rng.between(1, 120)}"
    cityzip = rng.weighted([(f"{city[1]} {city[0]}", 5), (f"IS-{city[1]} {city[0]}", 2)])
    return [street, "", cityzip], lambda r: f"+354 {city[2]}{r.digits(6 - len(city[2]))} {r.digits(4)}"


def _es(rng, code, company):
    city = rng.pick(ES_CITIES)
    postal = (city[1] + rng.digits(5))[:5]
    cityzip = rng.weighted([(f"{postal} {city[0]}", 8), (f"E-{postal} {city[0]}", 3)])
    return [es_street(rng, code), "", cityzip], lambda r: es_phone(r, city[2])


def _mx(rng, code, company):
    city = rng.pick(MX_PLACES)
    pattern = "#### ####" if len(city[2]) == 1 else "### ####"
    return ([es_street(rng, code), "", f"{city[1]}{rng.digits(3)} {city[0]}"],
            lambda r: rng_phone(r, "52", city[2], pattern))


def _ar(rng, code, company):
    city = rng.pick(AR_PLACES)
    pattern = "####-####" if len(city[2]) == 1 else "##-####"
    return ([es_street(rng, code), "", f"({city[1]}{rng.digits(4 - len(city[1]))}) {city[0]}"],
            lambda r: rng_phone(r, "54", city[2], pattern))


PT_STREETS = ["da Liberdade", "Augusta", "de Santa Catarina", "do Carmo", "Dr. António José de Almeida",
              "de São Bento"]
BR_STREETS = ["Paulista", "Augusta", "Rio Branco", "Sete de Setembro", "das Flores", "Presidente Vargas",
              "Ipiranga", "Afonso Pena"]


def _pt(rng, code, company):
    city = rng.pick(PT_CITIES)
    postal = (city[1] + rng.digits(4))[:4] + "-" + rng.digits(3)
    street = f"Rua {rng.pick(PT_STREETS)}, {rng.between(1, 300)}{rng.pick(['', ', 2º Esq.', ', 1º Dto.', ', r/c'])}"
    pattern = "### ####" if len(city[2]) == 2 else "## ## ##"
    return [street, "", f"{postal} {city[0]}"], lambda r: rng_phone(r, "351", city[2], pattern)


def _br(rng, code, company):
    city = rng.pick(BR_CITIES)
    cep = f"{city[2]}{rng.digits(3)}-{rng.digits(3)}"
    cityzip = rng.weighted([(f"{cep} {city[0]} - {city[1]}", 5), (f"{city[0]}, {city[1]} {cep}", 4),
                            (f"{city[0]}/{city[1]} - CEP {cep}", 2)])
    street = (f"{rng.pick(['Rua', 'Av.', 'Avenida', 'Alameda'])} {rng.pick(BR_STREETS)}, {rng.between(1, 3000)}"
              f"{rng.pick(['', ' - cj. 56', ' apto 12', ' - sala 304', ' 2º andar'])}")
    area = city[3]
    return [street, "", cityzip], lambda r: r.weighted([
        (f"+55 {area} {r.between(2, 5)}{r.digits(3)}-{r.digits(4)}", 2),
        (f"(0{area}) {r.between(2, 5)}{r.digits(2)}-{r.digits(4)}", 3)])


def _it(rng, code, company):
    city = rng.pick(IT_CITIES)
    postal = (city[1] + rng.digits(5))[:5]
    cityzip = rng.weighted([(f"{postal} {city[0]}", 5), (f"{postal} {city[0]} ({city[3]})", 4),
                            (f"I-{postal} {city[0]}", 3)])
    area = city[2]
    length = 7 if len(area) <= 3 else 6
    return [it_street(rng), "", cityzip], lambda r: r.weighted([
        (f"+39 {area} {r.digits(length)}", 3), (f"{area}/{r.digits(length)}", 3),
        (f"({area}) {r.digits(3)} {r.digits(4)}", 2), (f"{area}-{r.digits(6)}", 1)])


AU_STREETS = ["Smith", "Beach", "George", "Elizabeth", "Brunswick", "Swan", "Albert", "High", "Bay", "Hay",
              "Queen", "Murray", "Flinders"]
AU_STATES = {"VIC": "Vic.", "NSW": "N.S.W.", "QLD": "Qld", "WA": "W.A.", "SA": "S.A.", "TAS": "Tas.",
             "ACT": "A.C.T.", "NT": "N.T."}


def _au(rng, code, company):
    city = rng.pick(AU_PLACES)
    kind = rng.pick(["St", "St.", "Rd", "Road", "Pde", "Ave", "Tce", "Hwy", "Cres"])
    street = rng.weighted([(f"{rng.between(1, 300)} {rng.pick(AU_STREETS)} {kind}", 10),
                           (f"Unit {rng.between(1, 30)}, {rng.between(1, 200)} {rng.pick(['Beach', 'Marine'])} Rd", 2),
                           (f"{rng.between(1, 30)}/{rng.between(1, 200)} {rng.pick(['Ocean', 'Park'])} St", 2),
                           (f"PO Box {rng.between(10, 9999)}", 2)])
    state = city[1] if rng.chance(75) else AU_STATES[city[1]]
    cityzip = rng.weighted([(f"{city[0]} {state} {city[2]}", 6), (f"{city[0]}, {state} {city[2]}", 3),
                            (f"{city[0].upper()} {state} {city[2]}", 2)])
    area = city[3]
    return [street, "", cityzip], lambda r: r.weighted([
        (f"(0{area}) 5550 {r.digits(4)}", 5),
        (f"+61 {area} 5550 {r.digits(4)}", 4), (f"0{area} 5550 {r.digits(4)}", 2)])


NZ_STREETS = ["Queen", "Ponsonby", "Cuba", "Colombo", "George", "Victoria", "Tasman", "Karangahape"]
NZ_SUBURBS = ["Grey Lynn", "Mt Eden", "Kelburn", "Riccarton", "Remuera", "Northcote", "Khandallah"]


def _nz(rng, code, company):
    city = rng.pick(NZ_PLACES)
    street = f"{rng.between(1, 300)} {rng.pick(NZ_STREETS)} {rng.pick(['Street', 'St', 'Road', 'Rd', 'Tce'])}"
    line2 = rng.pick(NZ_SUBURBS) if rng.chance(30) else ""
    cityzip = rng.pick([city[0], f"{city[0]} {rng.between(1, 9)}"])  # postal districts, before postcodes
    area = city[1]
    return [street, line2, cityzip], lambda r: r.weighted([
        (f"+64 {area} 555 {r.digits(4)}", 3), (f"(0{area}) 555-{r.digits(4)}", 3), (f"0{area}-555 {r.digits(4)}", 1)])


def _za(rng, code, company):
    city = rng.pick(ZA_PLACES)
    street = (f"{rng.between(1, 200)} {rng.pick(['Long', 'Loop', 'Jan Smuts', 'Main', 'Voortrekker', 'Kloof'])} "
              f"{rng.pick(['Street', 'Road', 'Avenue', 'Drive'])}")
    line2 = rng.pick(["Rondebosch", "Sandton", "Gardens", "Hatfield", "Berea", "Observatory"]) if rng.chance(30) else ""
    area = city[2]
    return [street, line2, f"{city[0]} {city[1]}"], lambda r: r.weighted([
        (f"+27 {area} 555 {r.digits(4)}", 3), (f"(0{area}) 555-{r.digits(4)}", 3)])


def _jp(rng, code, company):
    city = rng.pick(JP_PLACES)
    district = rng.pick(["Shinjuku", "Shibuya", "Chuo", "Kita", "Minato", "Naka"])
    block = f"{rng.between(1, 5)}-{rng.between(1, 30)}-{rng.between(1, 20)}"
    street = f"{block} {rng.pick(['Nishi-Ikebukuro', 'Umeda', 'Sakae', 'Nakano', district])}"
    line2 = rng.pick(["", f"{district}-ku", f"{rng.pick(['Sunrise', 'Green', 'Royal'])} Bldg. {rng.between(2, 9)}F"])
    cityzip = f"{city[0]} {city[1]}{rng.digits(3 - len(city[1]))}-{rng.digits(4)}"
    area = city[2]
    return [street, line2, cityzip], lambda r: f"+81 {area} {r.digits(6 - len(area))}-{r.digits(4)}"


CZ_STREETS = ["Vinohradská", "Husova", "Národní", "Palackého", "Masarykova", "Nádražní", "Dlouhá", "Jugoslávská"]


def _cz(rng, code, company):
    city = rng.pick(CZ_PLACES)
    cityzip = rng.weighted([(f"{city[1]} {rng.digits(2)} {city[0]}", 5),
                            (f"CZ-{city[1]} {rng.digits(2)} {city[0]}", 3)])
    area = city[2]
    return ([f"{rng.pick(CZ_STREETS)} {rng.between(1, 150)}", "", cityzip],
            lambda r: f"+420 {area} {r.digits(8 - len(area))[:4]} {r.digits(4)}")


PL_STREETS = ["Marszalkowska", "Dluga", "Grodzka", "Pilsudskiego", "Mickiewicza", "Kosciuszki", "Sienkiewicza"]


def _pl(rng, code, company):
    city = rng.pick(PL_PLACES)
    street = f"ul. {rng.pick(PL_STREETS)} {rng.between(1, 150)}{rng.pick(['', '/' + str(rng.between(1, 40))])}"
    area = city[2]
    return [street, "", f"{city[1]}-{rng.digits(3)} {city[0]}"], lambda r: r.weighted([
        (f"+48 {area} {r.digits(3)} {r.digits(2)} {r.digits(2)}", 3),
        (f"(0-{area}) {r.digits(3)}-{r.digits(2)}-{r.digits(2)}", 2)])


def _ru(rng, code, company):
    city = rng.pick(RU_PLACES)
    name = rng.pick(["Tverskaya", "Lenina", "Gagarina", "Pushkina", "Sadovaya", "Mira", "Arbat"])
    street = f"ul. {name}, {rng.between(1, 120)}-{rng.between(1, 200)}"
    index = city[1] + rng.digits(6 - len(city[1]))
    cityzip = rng.pick([f"{city[0]} {index}", f"{index} {city[0]}"])
    return [street, "", cityzip], lambda r: f"+7 {city[2]} {r.digits(3)}-{r.digits(2)}-{r.digits(2)}"


HU_STREETS = ["Váci", "Andrássy", "Rákóczi", "Kossuth Lajos", "Petöfi", "Dózsa György", "Bartók Béla"]


def _hu(rng, code, company):
    city = rng.pick(HU_PLACES)
    street = f"{rng.pick(HU_STREETS)} {rng.pick(['utca', 'út', 'u.'])} {rng.between(1, 150)}."
    postal = (city[1] + rng.digits(4))[:4]
    cityzip = rng.pick([f"H-{postal} {city[0]}", f"{city[0]}, {postal}"])
    area = city[2]
    return [street, "", cityzip], lambda r: f"+36 {area} {r.digits(3)} {r.digits(4 if len(area) == 1 else 3)}"


def _il(rng, code, company):
    city = rng.pick(IL_PLACES)
    street = f"{rng.between(1, 150)} {rng.pick(['Dizengoff', 'Herzl', 'Ben Yehuda', 'Rothschild', 'Weizmann'])} St."
    area = city[2]
    return [street, "", f"{city[0]} {city[1]}{rng.digits(3)}"], lambda r: r.weighted([
        (f"+972 {area} 555 {r.digits(4)}", 2), (f"0{area}-555{r.digits(4)}", 2)])


def _in(rng, code, company):
    city = rng.pick(IN_PLACES)
    street = f"{rng.between(1, 400)}, {rng.pick(['MG Road', 'Brigade Road', 'FC Road', 'Linking Road', 'Anna Salai'])}"
    line2 = rng.pick(["Koramangala", "Indiranagar", "Shivaji Nagar", "Bandra West"]) if rng.chance(40) else ""
    return ([street, line2, f"{city[0]} {city[1]} {rng.digits(3)}"],
            lambda r: f"+91 {city[2]} {r.digits(3)} {r.digits(4)}")


def _gr(rng, code, company):
    city = rng.pick(GR_PLACES)
    street = f"{rng.pick(['Ermou', 'Stadiou', 'Panepistimiou', 'Tsimiski', 'Egnatia'])} {rng.between(1, 150)}"
    cityzip = rng.pick([f"{city[0]} {city[1]}{rng.digits(1)} {rng.digits(2)}", f"{city[1]}{rng.digits(3)} {city[0]}"])
    area = city[2]
    return [street, "", cityzip], lambda r: f"+30 {area} {r.digits(7 if len(area) == 1 else 6)}"


ADDRESS_MAKERS = {"us": _us, "ca": _ca, "uk": _uk, "ie": _ie, "de": _de, "at": _de, "ch": _de, "fr": _fr,
                  "be": _be, "nl": _nl, "se": _nordic, "no": _nordic, "dk": _nordic, "fi": _nordic, "is": _is,
                  "es": _es, "mx": _mx, "ar": _ar, "pt": _pt, "br": _br, "it": _it, "au": _au, "nz": _nz,
                  "za": _za, "jp": _jp, "cz": _cz, "pl": _pl, "ru": _ru, "hu": _hu, "il": _il, "in": _in,
                  "gr": _gr}


def rng_phone(rng, cc, area, pattern):
    number = pattern_number(rng, pattern)
    return rng.weighted([(f"+{cc} {area} {number}", 5), (f"({area}) {number}", 2), (f"0{area} {number}", 2)])


# ---------------------------------------------------------------------------------------------
# Companies

COMPANY_WORDS = (
    "Bluefin Redwood Tidewater Sandpiper Juniper Harbor Kestrel Foxglove Thistle Heron Copperhead "
    "Driftwood Lantern Ironbark Marigold Wildcat Riverbend Stonebridge Birchwood Cobblestone "
    "Granite Larkspur Meadowlark Nightjar Oakhaven Pinecrest Quailridge Ravensworth Saltmarsh "
    "Thornbury Underhill Valleyview Willowbrook Yellowtail Zephyr Amberly Brightwater Cedarline "
    "Dunmore Emberlight Fernhill Glenrock Hollowpine Inkwell Jadeite Lindenwood "
    "Opaline Parsnip Rosewood Starling Tamarack Umber Verdant Waxwing Yarrow Zinnia Badger "
    "Cinder Dovetail Elderberry Flintlock Goldcrest Hazelnut Ivybridge Jackdaw Kettle Lodestar "
    "Nettle Orchard Pebble Quill Rampart Saffron Tinder Upland Vireo Wren Alder "
    "Bramble Chickadee Dunlin Egret Fieldfare Grebe Hornbeam Ibis Kelp Limpet Nuthatch Osprey "
    "Plover Rook Sorrel Teal Vetch Whimbrel Ptarmigan Cormorant Gannet Puffin Shearwater Petrel "
    "Curlew Bytewise Codeforge Pixelwright Datamill Logicraft Softhaven Keystroke Megabit Nibble "
    "Parity Checksum Vector Kernel Cursor Register Buffer Octet Binary Photon Proton Neutrino "
    "Pulsar Quasar Meteor Apex Summit Vertex Nexus Prism Beacon Compass Anchor "
    "Sextant Keel Rudder Forge Anvil Loom Spindle Trellis Thicket Ferry Caravan Satchel "
    "Abacus Ledger Gimlet Chisel Lynchpin Tallow Wicket Bellwether Cobalt Indigo Vermilion "
    "Ochre Sepia Cerulean Saguaro Mesquite Chaparral Sagebrush Tumbleweed Bayou Cypress "
    "Palmetto Magnolia Dogwood Hickory Sassafras Buckeye Prairie Bluestem Ozark Cascade "
    "Mojave Yukon Klondike Tundra Fjord Glacier Moraine Cirque Tarn Beck Fell "
    "Moorland Heather Gorse Bracken Ashgrove Elmstead Hawkridge Larchmont Maplecrest "
    "Northbrook Oakridge Pinehurst Silverbirch Westwind Eastgate Southfork Highwater Lowland"
).split()
COMPANY_PAIRS = ("Blue Heron|Silver Creek|Red Fox|Green Valley|Black Cat|White Oak|Golden Gate|"
                 "Iron Horse|Stone Soup|Wild Goose|Lone Pine|Twin Oaks|High Desert|Deep Water|"
                 "Cold Spring|Long Meadow|Three Rivers|Painted Rock|Crooked Creek|Hidden Valley|"
                 "Copper Kettle|Tin Roof|Paper Moon|Night Owl|Early Bird|Lazy Dog|Happy Frog|"
                 "Dancing Bear|Flying Pig|Purple Cow|Blue Moon|Silver Fern|Southern Cross|"
                 "North Shore|West Coast|East Wind|Big Sky|Little River|Old Mill|New Leaf").split("|")
COMPANY_KINDS = {
    "en": [("Software", 30), ("Systems", 8), ("Software Inc.", 5), ("Software, Inc.", 2), ("Inc.", 2),
           ("Labs", 4), ("Computing", 4), ("Development", 4), ("Technologies", 2), ("Consulting", 2),
           ("Shareware", 4), ("Productions", 2), ("Solutions", 2), ("Design", 2), ("Data", 1),
           ("Research", 1), ("Enterprises", 2), ("Software Co.", 1), ("LLC", 1), ("Software LLC", 1),
           ("Software Ltd", 3), ("Ltd.", 1), ("Software Pty Ltd", 1), ("Games", 3), ("Works", 2)],
    "de": [("Software", 10), ("Software GmbH", 8), ("GmbH", 3), ("EDV-Beratung", 2), ("Softwareentwicklung", 3),
           ("Datentechnik", 2), ("& Partner", 1), ("OHG", 1), ("GbR", 1), ("Systemhaus", 1), ("Informatik AG", 1)],
    "fr": [("Logiciels", 6), ("SARL", 4), ("Informatique", 6), ("Software", 4), ("Développement", 2), ("S.A.", 1)],
    "nl": [("Software", 10), ("B.V.", 4), ("Software B.V.", 3), ("Automatisering", 3), ("Informatica", 2), ("VOF", 1)],
    "sv": [("AB", 5), ("Data AB", 3), ("Software AB", 3), ("Software", 6), ("HB", 1), ("Oy", 1), ("A/S", 1), ("ApS", 1)],
    "es": [("S.L.", 5), ("Software", 5), ("Informática", 4), ("S.A.", 1), ("Soluciones", 1)],
    "pt": [("Lda.", 3), ("Informática", 5), ("Software", 5), ("Sistemas", 2)],
    "it": [("S.r.l.", 5), ("Software", 6), ("Informatica", 5), ("S.n.c.", 2)],
}
DIGIT_COMPANIES = ["1st Choice Software", "2B Software", "3rd Planet Systems", "4Kids Games", "24/7 Solutions",
                   "42 Software", "7 Seas Software", "99 Bottles Software", "1001 Nights Games",
                   "360 Degrees Software", "3-D Workshop", "8-Bit Heaven", "2nd Opinion Software",
                   "64K Software", "0-9 Solutions"]
ODD_COMPANIES = ["bitWorks", "eSoft Solutions", "dataFlow Systems", "micro-Ware", "xBase Tools",
                 "iDesk Software", "kleinSoft", "uniSource Computing"]
LOCAL_COMPANIES = {
    "de": ["Müller & Söhne Software GmbH", "Büro für Datenverarbeitung", "Ökosoft", "Überblick Software",
           "Schäfer Datentechnik", "Förster EDV", "Weißwurst Software"],
    "fr": ["Éditions Lumière", "Logiciels Bélanger Inc.", "Informatique Côte d'Azur", "Société Générale de Logiciels",
           "Les Éditions du Clavier", "Atelier Numérique"],
    "es": ["Informática Cañada S.L.", "Soluciones Ibéricas", "Programación Andaluza", "Diseño y Código S.L."],
    "sv": ["Åkerlund Programvara AB", "Sørensen Data ApS", "Håkans Data HB", "Øresund Software", "Järvinen Ohjelmistot Oy"],
    "nl": ["Ontwikkelbureau Zuid", "IJsselsoft", "De Programmeerwerkplaats"],
    "it": ["Società Informatica Toscana", "Città del Software S.r.l."],
    "pt": ["Programação São Jorge Lda.", "Informática Açores"],
    "en": ["Café Software", "Naïve Bytes", "Résumé Tools Inc.", "Señor Software"],
}
# Companies as some authors typed them, which sort before "0" and so stay out of company order.
LOW_COMPANIES = ["(none)", "-", "--", ".", "#1 Software", "&Co Software", "'Ol Hickory Software",
                 "...and More Software", "*Starlight*", "(private)", "- none -", "!Boost Software",
                 "(Freeware author)", "+Plus Systems", "\"Best\" Software", "/usr/local Software"]


AMERICAN_FORMS = ("Inc.", "LLC", "Co.")
BRITISH_FORMS = ("Ltd", "Ltd.")


# Initials that name well-known firms.
KNOWN_INITIALS = {"SAS", "SAP", "BMC", "CSC", "AST", "ATT", "AMD", "TRW", "BBN", "MCI", "CNN", "NBC", "CBS",
                  "ABC", "BBC", "KFC", "TDK", "JVC", "RCA", "GTC", "CDC", "SRS", "HBO", "BMW", "DHL", "CSX",
                  "PBS", "NSA", "FBI", "CNC", "SCM", "STB", "CGM", "GMC", "PWC", "KPM", "BSD"}


def company_kind(rng, lang, region):
    """A company's kind or legal form, as companies of its country write it."""
    while True:
        kind = rng.weighted(COMPANY_KINDS.get(lang, COMPANY_KINDS["en"]))
        last = kind.split()[-1]
        if last in AMERICAN_FORMS and region not in ("us", "ca"):
            continue
        if last in BRITISH_FORMS and region not in ("uk", "ie", "au", "nz", "za", "in"):
            continue
        if kind.endswith("Pty Ltd") and region != "au":
            continue
        return kind


def invented_word(rng):
    starts = ["Kel", "Vor", "Zan", "Tri", "Mar", "Quel", "Dor", "Bel", "Ard", "Syl", "Cor", "Fen", "Lor",
              "Mir", "Nor", "Pal", "Ros", "Tal", "Ven", "Wyn", "Ax", "Ev", "Om", "Ul", "Is"]
    middles = ["a", "i", "o", "e", "u", "ar", "el", "in", "on", "ev", "ith", "ab", "ur"]
    ends = ["on", "ix", "is", "ex", "ia", "ar", "ium", "el", "yn", "ora", "ax", "ent", "ic", "os", "ea"]
    return rng.pick(starts) + (rng.pick(middles) if rng.chance(50) else "") + rng.pick(ends)


def company_name(rng, lang, surname, taken, region):
    """A company name that no other company of the directory has, unless every try is taken."""
    for _ in range(NAME_TRIES):
        name = any_company_name(rng, lang, surname, region)
        if name not in taken:
            taken[name] = True
            return name
    return name


def any_company_name(rng, lang, surname, region):
    style = rng.weighted([("word", 38), ("joined", 10), ("surname", 16), ("initials", 6), ("pair", 8),
                          ("invented", 9), ("two", 2), ("assoc", 1), ("digit", 3), ("odd", 1), ("local", 3)])
    if style == "word":
        return f"{rng.pick(COMPANY_WORDS)} {company_kind(rng, lang, region)}"
    if style == "joined":
        return rng.pick(COMPANY_WORDS) + rng.pick(["Soft", "soft", "Ware", "ware", "Works", "Logic",
                                                   "Tech", "Bytes", "Code", "Data", "Bits"])
    if style == "surname":
        return f"{surname} {company_kind(rng, lang, region)}"
    if style == "initials":
        while True:
            initials = "".join(rng.pick("ABCDFGHJKLMNPRSTW") for _ in range(3))
            if initials not in KNOWN_INITIALS:
                return f"{initials} {company_kind(rng, lang, region)}"
    if style == "pair":
        return f"{rng.pick(COMPANY_PAIRS)} {company_kind(rng, lang, region)}"
    if style == "invented":
        return f"{invented_word(rng)} {company_kind(rng, lang, region)}"
    if style == "two":
        return f"{surname} & {rng.pick(EN_LAST if lang == 'en' else DE_LAST if lang == 'de' else FR_LAST)}"
    if style == "assoc":
        return f"{surname} & Associates"
    if style == "digit":
        return rng.pick(DIGIT_COMPANIES)
    if style == "odd":
        return rng.pick(ODD_COMPANIES)
    return rng.pick(LOCAL_COMPANIES.get(lang, LOCAL_COMPANIES["en"]))


# ---------------------------------------------------------------------------------------------
# Web sites: personal pages at a provider, a company's own host, a few on FTP servers.

ISP_HOSTS = ["members.example.net", "home.example.com", "www.example.net", "users.example.org",
             "www.example.org", "homepages.example.com", "people.example.net", "web.example.com",
             "pages.example.org", "www.example.com", "hometown.example.net", "community.example.org"]
TLDS = ["com", "com", "com", "net", "org"]


class Site:
    """A web site address taken apart, so that product addresses can be made on it."""

    def __init__(self, scheme, host, path, slash):
        self.scheme, self.host, self.path, self.slash = scheme, host, path, slash

    def text(self):
        tail = self.path + ("/" if self.slash and not self.path.endswith("/") else "")
        return f"{self.scheme}://{self.host}{tail}"

    def base(self):
        """The address a file on the site is appended to, always ending in a slash."""
        text = self.text()
        return text if text.endswith("/") else text + "/"


def user_name(rng, person):
    words = [w for w in ascii_fold(person).lower().replace("-", " ").replace(".", " ").split()
             if w not in ("dr", "jr", "sr", "ii", "iii")]
    if not words:
        return "user"
    first, last = words[0], "".join(c for c in words[-1] if c.isalnum())
    name = rng.weighted([(first[0] + last, 10), (first + last[0], 2), (first + "." + last, 2),
                         (first + "_" + last, 1), (last, 3), (last + first[0], 1), (first, 1)])
    return name if len(name) <= 16 else first[0] + last[:15]


KIND_WORDS = {w.lower() for kinds in COMPANY_KINDS.values() for kind, _ in kinds for w in kind.split()} | \
    {"&", "and", "co.", "the"}


def company_host(rng, company):
    """The host-name part a company would have chosen: its name without the legal form."""
    parts = [w for w in company.split() if w.lower() not in KIND_WORDS]
    if not parts:
        parts = company.split()[:1]
    name = slug(" ".join(parts[:2])) or "soft"
    if len(name) > 16:
        name = slug(parts[0]) or name[:16]
    if rng.chance(20) and not name.endswith("soft"):
        name += rng.pick(["soft", "sw", "software"])
    return name


def make_site(rng, person, company):
    # Every site has a scheme the browser opens; the draw of the fourth kind, once sites without
    # a scheme, stays so that the rest of the directory comes out as before.
    scheme = rng.weighted([("http", 950), ("https", 15), ("ftp", 20), ("", 15)]) or "http"
    if scheme == "ftp":
        user = user_name(rng, person)
        host = rng.pick(["ftp.example.net", "ftp.example.com", "ftp.example.org"])
        return Site(scheme, host, rng.pick([f"/pub/users/{user}", f"/pub/{user}", f"/users/{user}/pub"]),
                    rng.chance(70))
    if company and rng.chance(65):
        name = company_host(rng, company)
        tld = rng.pick(TLDS)
        form = rng.weighted([("sub", 5), ("wwwsub", 3), ("path", 4)])
        if form == "sub":
            return Site(scheme, f"{name}.example.{tld}", "", rng.chance(70))
        if form == "wwwsub":
            return Site(scheme, f"www.{name}.example.{tld}", "", rng.chance(70))
        return Site(scheme, f"www.example.{tld}", f"/{name}", rng.chance(60))
    user = user_name(rng, person)
    host = rng.pick(ISP_HOSTS)
    # The last form is a numbered page in a themed neighbourhood of a free host.
    neighbourhood = rng.pick(["SiliconValley", "Heartland", "Broadway", "Athens", "Tokyo", "Paris"])
    path = rng.weighted([(f"/~{user}", 8), (f"/{user}", 5), (f"/users/{user[0]}/{user}", 2),
                         (f"/~{user}/software", 2), (f"/{user}/shareware", 1), (f"/home/{user}", 1),
                         (f"/{neighbourhood}/{rng.between(1000, 9999)}", 1)])
    return Site(scheme, host, path, rng.chance(62))


# ---------------------------------------------------------------------------------------------
# Products

def words(text):
    return text.split()


def concepts(table):
    """Parses lines of 'id | nouns, ... | stems ... | description; ... | keywords ...'."""
    out = {}
    for line in table.strip().split("\n"):
        cid, nouns, stems, lines, keys = [part.strip() for part in line.split("|")]
        out[cid] = dict(nouns=[n.strip() for n in nouns.split(",")], stems=stems.split(),
                        lines=[l.strip() for l in lines.split(";")], keys=keys.split())
    return out


# Each category: its weight among all products, optionally the platforms its products run on
# (otherwise the author's), and its kinds of product: names, name stems, descriptions, keywords.
CATEGORIES = {
    "disk": dict(w=55, concepts=concepts("""
catalog | Disk Catalog, CD Catalog, Media Catalog, Disk Librarian | Disk Cat Media Floppy Volume | Disk catalog utility; Catalogs floppies, CD-ROMs and ZIP disks; Searches your disk catalog in seconds | disk catalog floppy cdrom cd-rom archive librarian
dupes | Dupe Finder, Twin Finder, Duplicate Hunter | Dupe Twin Clone | Finds duplicate files on your hard disk; Finds and removes duplicate files | duplicate files cleanup disk space
space | Space Viewer, Tree Sizer, Disk Map, Folder Sizer | Space Tree Drive Folder | Disk space analyzer with pie charts; Shows which folders eat your disk space | disk space folders size chart cleanup
undelete | Undelete, File Rescue, Unerase | Rescue Salvage Sector | Undelete utility for FAT drives; Recovers deleted files from floppies and hard disks | undelete recover fat disk rescue
floppy | Floppy Formatter, Disk Copier, Disk Imager | Floppy Format Image | Floppy disk formatter and copier; Makes exact images of floppy disks | floppy format copy image diskette
dirprint | Dir Printer, Tree Printer, File Lister | Dir List Print | Prints directory trees and file lists | directory tree print listing files
labels | Disk Labeler, CD Label Maker, Jewel Case Printer | Label Jewel | Prints labels for floppy disks and CD cases | labels cd floppy printing jewel case
surface | Disk Tester, Surface Scan, Drive Doctor | Surface Sector Drive | Disk surface tester with a defragmentation report; Tests hard disks for bad sectors | disk test sectors defrag repair
""")),
    "files": dict(w=45, concepts=concepts("""
fileman | File Manager, File Commander, Folder Browser | File Folder Dir | File manager with two panes; File manager with built-in viewers | file manager explorer folders copy move
archive | Archive Manager, Zip Shell, Archive Explorer | Zap Pack Arc Squeeze | Archive manager for ZIP, ARJ and LHA files; Makes self-extracting archives | archive zip arj lha compression sfx
rename | Batch Renamer, File Renamer, Name Changer | Rename Batch Name | Renames hundreds of files at once; Renames files with patterns and counters | rename batch files names
split | File Splitter, Split and Join, File Chopper | Split Chop Slice | Splits large files to fit on floppies | split join floppy files large
find | File Finder, Text Finder, Search and Replace | Find Seek Grep | Finds files by name, date or contents; Searches and replaces text in many files at once | find search files text replace grep
sync | Folder Sync, Mirror, Backup Mate | Sync Mirror Backup | Keeps two folders in step; Compares two folders and copies the differences; Backup program with compression and schedules | sync backup mirror copy folders compare
shred | File Shredder, Wipe, Eraser | Shred Wipe | Wipes files beyond recovery | shred wipe security delete privacy
attrib | Attribute Changer, Date Changer, Touch | Touch Attrib Stamp | Changes file dates and attributes | file dates attributes touch timestamp
""")),
    "system": dict(w=70, concepts=concepts("""
memory | Memory Monitor, RAM Meter, Resource Meter | Mem Ram Resource | Memory monitor for Windows 95/98; Shows free system resources in the tray; Frees memory that programs forgot to release | memory ram resources monitor tray
startup | Startup Manager, Start Control, Boot Menu | Start Boot Launch | Controls which programs run at startup; Boot menu for several operating systems | startup boot autostart launch
uninstall | Uninstaller, Install Tracker, Install Watch | Uninstall Install Track | Uninstaller that tracks every installation | uninstall install cleanup tracker
registry | Registry Cleaner, Registry Editor, Registry Backup | Reg Registry | Removes dead entries from the registry; Backs up and restores the Windows registry | registry cleanup backup win95 regedit
sysinfo | System Info, PC Inspector, Hardware Lister | Sys Info Inspect Probe | Shows everything about your PC's hardware; System information and benchmarks | system information hardware benchmark diagnostics
y2k | Y2K Checker, Year 2000 Test, Millennium Check | Y2K Millennium Century | Checks your PC and files for year 2000 problems; Y2K compliance checker for PCs; Tests the BIOS clock for the year 2000 rollover | y2k year2000 millennium bios date test
scheduler | Task Scheduler, Timer, Shutdown Timer | Task Timer Clock | Runs programs at set times; Shuts the PC down at a set time | scheduler timer tasks shutdown automation
clipboard | Clipboard Extender, Clip Keeper, Paste Buffer | Clip Paste | Clipboard extender that keeps the last 100 clips | clipboard paste copy text
desktop | Icon Arranger, Desktop Saver, Tray Tools | Desk Icon Tray | Saves and restores desktop icon positions; Adds useful tools to the system tray | desktop icons tray taskbar
capture | Screen Capture, Screen Grabber, Snapshot | Screen Snap Grab Capture | Screen capture utility with a hot key; Captures windows, menus and regions to files | screen capture screenshot hotkey bmp
keys | Key Mapper, Hot Keys, Macro Recorder | Key Hotkey Macro Mouse | Remaps keys and adds hot keys; Records and plays back keyboard and mouse macros | keyboard hotkey macro mouse automation
process | Process Viewer, Task Killer, Crash Guard | Process Task Guard | Lists running processes and lets you end them; Catches crashing programs before they take the system down | process task crash guard system
""")),
    "internet": dict(w=70, concepts=concepts("""
mailcheck | Mail Checker, Mail Notifier, Mailbox Watcher | Mail Post Letter | POP3 e-mail checker with sound alerts; Tells you when new mail arrives | email pop3 mail notify checker
mailclient | Mail Client, E-Mail Manager | Mail Post Letter | Mail client for several POP3 accounts; E-mail program with filters and address book | email pop3 smtp client addressbook filters
ftp | FTP Client, Upload Manager, File Mover | Ftp Transfer Upload | FTP client with resume and queues; Uploads files to several servers at once | ftp upload download transfer resume
offline | Offline Reader, Web Grabber, Site Copier | Web Grab Surf Spider | Offline web page reader; Downloads whole web sites for offline browsing | offline web browser download spider
links | Link Checker, Page Watcher | Link Page Watch | Checks web sites for broken links; Tells you when a web page changes | links web www check monitor
news | News Reader, Usenet Reader | News Post | Newsreader for Usenet; Downloads binaries from Usenet newsgroups | usenet news nntp newsgroups reader
bookmarks | Bookmark Manager, Favorites Organizer, Link Library | Bookmark Link Favorite | Bookmark manager for Netscape and Internet Explorer | bookmarks favorites netscape browser links
dialup | Dial-Up Monitor, Connection Meter, Line Keeper | Dial Modem Line | Dial-up connection monitor and cost logger; Keeps your dial-up connection alive; Measures the speed of your Internet connection | dialup modem ppp connection cost
chat | IRC Client, Chat Client, LAN Pager | Chat Talk | IRC chat client; Instant messages over your local network | irc chat talk messaging
nettools | Net Tools, Ping Tool, Port Scanner, Whois Client | Ping Net Packet Port | Finger, whois, ping and traceroute in one program; Scans your own machine for open ports | ping traceroute whois finger tcp/ip network
""")),
    "html": dict(w=35, concepts=concepts("""
editor | HTML Editor, Page Editor, Web Writer | HTML Page Tag Web | HTML editor with syntax highlighting; HTML editor with live preview | html editor web authoring syntax
builder | Site Builder, Page Wizard, Homepage Maker | Site Page Home | Builds web sites without knowing HTML; Makes a personal home page in ten minutes | html web site builder wizard homepage
imagemap | Image Mapper, Map Editor | Map Hotspot | Client-side image map editor | imagemap html hotspots graphics
banner | Banner Maker, GIF Animator | Banner Gif Anim | Animated banner maker; Animated GIF maker | banner gif animation web graphics
meta | Meta Tag Builder, Search Engine Submitter, Site Promoter | Meta Tag Submit | Writes META tags for search engines; Submits your site to search engines | meta tags search engines promotion submit
publish | Page Publisher, Site Uploader | Publish Upload | Uploads changed pages to your web server | upload ftp publishing web site
colorpicker | Color Picker, Web Palette | Color Palette Hex | Color picker for web designers | color html hex palette design
tables | Table Wizard, Form Builder, Frame Designer | Table Form Frame | Builds HTML tables and forms by point and click; Frame layout designer | html tables forms frames
txt2html | Text to HTML, HTML Converter | Convert Text | Converts text files to HTML; Converts word processor files to web pages | html convert text rtf
thumbs | Thumbnail Maker, Gallery Builder | Thumb Gallery | Makes thumbnail pages of your pictures | thumbnails gallery images html photos
""")),
    "web": dict(w=28, plat=[(WEB, 50), (WEB | UNIX, 30), (UNIX, 5), (WEB | WIN, 8), (0, 7)], concepts=concepts("""
guestbook | Guestbook, Guest Register | Guest Sign | Guestbook script in Perl; Guestbook with moderation and smilies | guestbook cgi perl script
counter | Hit Counter, Page Counter, Visitor Stats | Count Hit Stat | Graphical hit counter CGI; Visitor statistics for small web sites | counter cgi statistics hits perl
formmail | Form Mailer, Form Handler | Form Mail | Sends web form contents by e-mail | forms cgi mail perl script
board | Message Board, Forum Script, Discussion Board | Forum Board | Threaded message board for your web site | forum message board cgi perl community
cart | Shopping Cart, Web Shop, Order Form | Cart Shop Order | Shopping cart for small web shops | cart e-commerce shop orders cgi
poll | Poll Script, Web Vote | Poll Vote | Web poll with bar charts | poll voting cgi script
ticker | News Ticker, Scroller | Ticker Scroll | Scrolling news ticker applet | java applet ticker scrolling news
menu | Menu Applet, Tree Menu, Nav Bar | Menu Nav | Java applet menu with sounds; JavaScript menu generator | java applet javascript menu navigation
rotator | Banner Rotator, Ad Manager | Banner Rotate | Banner rotation with click tracking | banner ads rotation cgi tracking
search | Site Search, Web Indexer | Search Index Seek | Full text search for your web site | search index cgi perl site
calendar | Calendar Script, Event Board | Calendar Event | Web-based event calendar | calendar events cgi perl
mlist | Mailing List, List Manager | List Mail | Mailing list manager with web sign-up | mailing list newsletter cgi email
quote | Quote Script, Random Content | Quote Random | Random quote of the day script | random quote cgi javascript
chat | Chat Applet, Web Chat | Chat Talk | Java chat applet; Chat room script for your site | chat java applet cgi
""")),
    "programming": dict(w=60, concepts=concepts("""
editor | Programmer's Editor, Code Editor, Source Editor | Code Source Edit | Text editor for programmers; Source code editor with syntax highlighting for 20 languages | editor programming syntax source code
hex | Hex Editor, Binary Editor, Disk Editor | Hex Byte Bin | Hex editor for files and disks | hex editor binary bytes disk
resource | Resource Editor, Dialog Editor, Icon Library | Resource Dialog | Resource editor for Windows programs | resources dialogs icons windows programming
libs | Class Library, Graphics Library, Comms Library | Lib Class | Pascal library for VGA graphics; C++ class library for serial communications; Pascal units for mouse and text windows | library pascal c++ vga serial units
components | VBX Pack, Component Pack, OCX Controls | Component Control | Visual Basic custom control for charts; Delphi components for database grids | vb vbx ocx activex delphi components
asm | Assembler, Disassembler, Cross Assembler | Asm | Cross assembler for the 6502 and Z80; Disassembler for DOS executables | assembler disassembler 6502 z80 asm
format | Source Formatter, Code Beautifier, Pretty Printer | Format Pretty Indent | Source code formatter for C and C++ | formatter c c++ indent source
vcs | Version Control, Revision Keeper | Version Revision | Version control for small teams | version control revisions source teams
regex | Regex Tester, Pattern Tester | Regex Pattern | Regular expression tester | regex regular expressions pattern test
install | Install Maker, Setup Builder | Install Setup | Makes setup programs for your software | install setup installer distribution
help | Help Compiler, Help Authoring Kit | Help Doc | Compiles Windows help files from RTF | help winhelp rtf documentation
diff | Diff Viewer, File Compare | Diff Compare | Shows the differences between two source files | diff compare source files merge
snippets | Code Librarian, Snippet Keeper | Snippet Code | Code snippet librarian | code snippets library programming
""")),
    "office": dict(w=65, concepts=concepts("""
invoice | Invoice Maker, Billing Desk, Quick Invoice | Invoice Bill | Invoice and billing program for small businesses; Prints invoices, quotes and statements | invoice billing business quotes accounts
contacts | Contact Manager, Address Book, Phone Book | Contact Address Phone | Contact manager with mail merge; Personal phone book with auto dialer | contacts addresses phone database mailmerge
time | Time Tracker, Time Sheet, Hours Logger | Time Hour Clock | Time tracking and billing for consultants; Time sheets for small offices | time tracking billing hours consultants
labels | Label Printer, Label Designer | Label | Prints labels of any size; Mailing labels from your address lists | labels printing mailing avery
inventory | Inventory Control, Stock Keeper | Stock Inventory | Inventory control with reorder reports; Stock control for small shops | inventory stock shop warehouse reports
mailing | Mailing List, Mail Merge | Mailing Merge | Mailing list manager with label printing | mailing list labels addresses merge
forms | Form Designer, Form Filler | Form | Designs and fills in paper forms | forms printing design office
calendar | Appointment Book, Day Planner, Meeting Minder | Calendar Day Plan | Appointment calendar with alarms; Shared calendar for small offices | calendar appointments scheduler planner alarms
fax | Fax Cover, Envelope Printer | Fax Envelope | Fax cover sheet maker; Prints envelopes with postal bar codes | fax envelopes printing office
project | Project Planner, Task Tracker | Project Plan | Project planner with Gantt charts; To-do lists with priorities and deadlines | project planning gantt tasks todo
words | Word Counter, Text Statistics | Word Count | Counts words and characters in documents | words count text documents statistics
expense | Expense Report, Mileage Log | Expense Mileage | Expense reports for travelling staff | expenses travel reports mileage
cards | Business Cards, Card Designer | Card | Designs and prints business cards | business cards printing design
""")),
    "finance": dict(w=35, concepts=concepts("""
budget | Home Budget, Money Manager, Budget Planner | Money Cash Budget | Personal finance manager; Home budget planner | finance money budget personal accounting
loan | Loan Calculator, Mortgage Planner | Loan Mortgage | Loan and mortgage calculator with amortization tables | loan mortgage calculator amortization interest
stocks | Stock Tracker, Portfolio Manager | Stock Portfolio Ticker | Stock portfolio tracker with charts; Tracks stocks, bonds and mutual funds | stocks portfolio investment charts funds
euro | Euro Converter, Euro Calculator | Euro Coin | Euro currency converter (€); Converts between the euro and the old national currencies | euro currency converter exchange
checks | Check Writer, Checkbook | Check Ledger | Prints checks on standard forms; Checkbook register that balances itself | checks checkbook register banking
bills | Bill Reminder, Bill Payer | Bill Penny | Reminds you when bills are due | bills reminder payments due
savings | Savings Planner, Retirement Planner | Savings Nest | Savings and retirement planner | savings retirement planning interest
tax | Tax Helper, Tax Organizer | Tax | Keeps receipts in order for your tax return | tax receipts deductions organizer
""")),
    "education": dict(w=50, concepts=concepts("""
typing | Typing Tutor, Keyboard Trainer | Type Key | Typing tutor with games | typing keyboard tutor learning
math | Math Drill, Times Tables, Number Fun | Math Number Sum | Math drill for children; Times tables for primary school | math arithmetic children school drill
vocab | Vocabulary Trainer, Verb Trainer, Word Trainer | Word Verb Vocab | Vocabulary trainer for any language; Irregular verbs trainer | vocabulary language verbs learning words
periodic | Periodic Table, Chemistry Helper, Molecule Viewer | Element Atom Molecule | Periodic table of the elements; Molecule viewer and chemistry calculator | chemistry elements periodic science molecules
geography | World Quiz, Geography Quiz, Atlas | Atlas Globe Map | World atlas quiz; Capitals and flags of the world | geography atlas quiz countries capitals flags
morse | Morse Trainer, Code Practice | Morse Dit | Morse code trainer | morse code ham radio cw training
spelling | Spelling Bee, Spelling Coach | Spell | Spelling practice with spoken words | spelling words children school
flashcards | Flash Cards, Quiz Maker | Flash Card Quiz | Flash cards on the screen; Makes tests and quizzes for your class | flashcards quiz teachers tests learning
planetarium | Planetarium, Star Chart, Sky Viewer | Star Sky Astro | Planetarium that shows the sky for any date; Star charts with 10,000 stars | astronomy stars planets sky charts
anatomy | Anatomy Tutor, Body Explorer | Body Bone | Human anatomy tutor | anatomy biology medicine body science
music | Music Theory, Ear Trainer | Note Scale | Music theory lessons and ear training | music theory ear training notes scales
bible | Bible Reader, Scripture Search | Bible Verse | Bible reader with concordance; Verse of the day and Bible search | bible scripture concordance religion
""")),
    "home": dict(w=60, concepts=concepts("""
recipes | Recipe Box, Cook Book, Kitchen Helper | Recipe Cook Kitchen | Recipe database with shopping lists; Recipes with nutrition facts | recipes cooking kitchen food shopping
garden | Garden Planner, Plant Journal | Garden Plant Seed | Garden planner with planting calendar | garden plants seeds calendar
genealogy | Family Tree, Family History, Roots Finder | Family Root Ancestor | Genealogy program with GEDCOM import and export; Prints family trees and pedigree charts | genealogy gedcom family tree ancestors
collection | Stamp Album, Coin Collector, Card Collector | Stamp Coin Collect | Collection manager for stamps and coins; Catalog for trading cards | collection stamps coins cards hobby
video | Video Library, Movie Catalog, CD Collection | Video Movie Tape | Video tape library; Catalogs your movies and music CDs | video movies catalog tapes collection
weather | Weather Logger, Weather Watcher | Weather Rain Storm | Weather station logger; Shows the weather forecast on your desktop | weather forecast station temperature
ham | Ham Log, QSL Manager | Ham Radio QSL | Ham radio logbook; Prints QSL cards from your log | ham radio amateur logbook qsl
craft | Knitting Designer, Cross Stitch Designer, Quilt Planner | Knit Stitch Quilt | Knitting pattern designer; Cross stitch pattern designer | knitting crafts patterns stitch quilt
wine | Wine Cellar, Cellar Book | Wine Cellar | Wine cellar book | wine cellar collection tasting
pets | Pet Records, Kennel Manager | Pet Paw | Pet health records; Pedigrees and litters for dog breeders | pets dogs cats health breeders
inventory | Home Inventory, Insurance Inventory | Home | Home inventory for insurance | home inventory insurance household
astro | Biorhythm, Horoscope | Bio Astro Moon | Biorhythm calculator; Horoscopes and birth charts | biorhythm horoscope astrology
lottery | Lottery Analyzer, Lotto Wizard | Lotto Lucky | Lottery number analyzer | lottery lotto numbers statistics
books | Book Collector, Library Catalog | Book Shelf | Catalog for your books | books library catalog collection
car | Car Log, Mileage Tracker | Car Auto Motor | Car mileage and service log | car mileage fuel service maintenance
diet | Diet Diary, Calorie Counter | Diet Calorie | Diet and calorie diary | diet calories health weight fitness
fishing | Fishing Log, Tide Tables | Fish Tide | Fishing log with tide tables | fishing tides outdoor log
birthday | Birthday Reminder, Anniversary Keeper | Birthday Date | Birthday and anniversary reminder | birthday anniversary reminder dates
""")),
    "graphics": dict(w=55, concepts=concepts("""
viewer | Image Viewer, Picture Viewer, Image Converter | Pix Image Picture View | Image viewer and converter; Converts between BMP, GIF, JPEG, PCX and TIFF | graphics image viewer converter bmp gif jpeg pcx tiff
icon | Icon Editor, Cursor Editor, Icon Extractor | Icon Cursor | Icon editor with 256 colours; Animated cursor editor; Pulls icons out of programs and libraries | icons cursors editor graphics
paint | Paint Program, Kids Paint, Draw Program | Paint Draw Art Brush | Paint program for kids; Vector drawing program | paint draw kids art graphics
fractal | Fractal Explorer, Ray Tracer | Fractal Ray | Fractal generator with deep zoom; Front end for ray tracers | fractal mandelbrot raytracing 3d graphics
thumbs | Thumbnail Catalog, Photo Album, Slide Show | Thumb Photo Album Slide | Thumbnail catalog of your pictures; Photo album with captions; Slide show maker with transitions | photo album thumbnails slideshow pictures
saver | Screen Saver, Aquarium Saver, Starfield Saver | Saver Fish Star | Screen saver with tropical fish; Screen saver with your own pictures | screensaver fish aquarium pictures
wallpaper | Wallpaper Changer, Desktop Painter | Wallpaper Backdrop | Changes your wallpaper every day | wallpaper desktop background pictures
clipart | Clip Art, Clip Art Browser | Clip Art | Clip art collection with browser | clipart graphics images collection
resize | Image Resizer, Batch Converter | Resize Batch Shade | Batch resizes and renames images | resize batch images convert
""")),
    "sound": dict(w=40, concepts=concepts("""
midi | MIDI Sequencer, MIDI Player | Midi Tune Note | MIDI sequencer with notation; Plays MIDI files with a karaoke display | midi sequencer music notation karaoke
wave | Wave Editor, Sound Recorder | Wave Audio Echo | WAV editor with effects; Records sound at set times | wav audio editor effects recording
cdplayer | CD Player, CD Ripper | Disc Track | CD player with track database; Converts CD tracks to WAV files | cd player audio tracks ripper
mp3 | MP3 Player, Playlist Editor, MP3 Organizer | Mp3 Play Tune | MP3 player and playlist editor; Renames and tags your MP3 files | mp3 player playlist id3 music
guitar | Chord Finder, Guitar Tuner, Tab Editor | Chord Fret Tab | Guitar chord finder; Guitar tuner for your sound card; Guitar tablature editor | guitar chords tuner tablature music
rhythm | Metronome, Drum Machine | Beat Drum Tempo | Metronome with tap tempo; Drum machine with 16 tracks | metronome drums rhythm tempo music
schemes | Sound Scheme, Tone Generator | Sound Tone | Sound scheme manager; Tone and DTMF generator | sounds schemes tones dtmf windows
""")),
    "games": dict(w=120, concepts=concepts("""
shooter | Blaster, Squadron, Defender, Patrol, Raiders | - | Arcade space shooter with 30 levels; Vertical scrolling shooter with power-ups; Asteroid-blasting arcade game | game arcade shooter space action
solitaire | Solitaire, Patience | - | Solitaire collection with 40 games; Klondike, Spider and Pyramid solitaire | game cards solitaire patience
chess | Chess, Gambit | - | Chess program with opening book; Chess for beginners with hints | game chess board strategy
mahjong | Mahjong, Tiles | - | Mahjong tile game; Mahjong solitaire with 50 layouts | game mahjong tiles puzzle
boxes | Puzzler, Crates, Warehouse | - | Box-pushing puzzle game | game puzzle logic levels
adventure | Quest, Odyssey, Caverns, Keep | - | Text adventure in a haunted castle; Graphic adventure with 40 rooms; Role-playing game with 20 dungeons | game adventure rpg fantasy
words | Crossword, Word Hunt, Hangman | - | Crossword puzzle maker; Word search puzzle generator; Hangman for kids | game words crossword puzzle kids
blocks | Blocks, Tower, Frenzy, Jewels | - | Falling blocks puzzle; Match-three jewel puzzle | game puzzle blocks arcade
pinball | Pinball, Flippers | - | Pinball with four tables | game pinball arcade
board | Backgammon, Reversi, Checkers, Dominoes | - | Backgammon against the computer; Reversi with a strong opponent; Checkers with ten levels; Dominoes with four rule sets | game board backgammon reversi checkers dominoes
trivia | Trivia, Quiz, Brainbox | - | Trivia quiz with 5000 questions | game trivia quiz questions
sports | Golf, Darts, Derby, Rally | - | Golf game with 18 holes; Darts for one to four players; Horse racing simulation; Top-down car racing | game sports golf darts racing
lander | Lander, Rescue, Gravity | - | Lunar lander simulation; Cave-flying rescue game | game arcade simulation space
bricks | Breaker, Bricks, Bouncer | - | Brick-breaking arcade game | game arcade bricks action
mines | Minefield, Mines | - | Minefield logic game | game logic puzzle mines
strategy | Empire, Conquest, Commander, Frontier, Trader | - | Strategy game of galactic conquest; Turn-based war game on hex maps; Space trading game | game strategy war wargame trading
cards | Hearts, Spades, Bridge, Poker, Cribbage | - | Card games: Hearts and Spades; Bridge card game with bidding help; Video poker; Cribbage against the computer | game cards hearts bridge poker
jigsaw | Jigsaw, Puzzle Box | - | Jigsaw puzzles from your own pictures | game jigsaw puzzle pictures kids
tanks | Tanks, Artillery, Siege | - | Tank battle for two players; Artillery duel across the hills | game action tanks two-player
snake | Snake, Worm | - | Snake game with 50 levels | game arcade snake levels
platform | Jumper, Runner, Climber | - | Platform game with 60 screens | game platform arcade action
sub | Submarine, Diver | - | Submarine simulation | game simulation submarine naval
dice | Dice, Five Dice | - | Five-dice poker game | game dice poker
""")),
    "desktop": dict(w=45, concepts=concepts("""
fonts | Font Manager, Font Viewer, Character Map | Font Type Glyph | Font manager that installs and removes fonts; TrueType font viewer and printer; Character map with favourite characters | fonts truetype viewer printing characters
calendar | Desktop Calendar, Sticky Notes, Reminder | Desk Note Memo | Desktop calendar with notes; Sticky notes for your desktop; Reminder for birthdays and appointments | desktop calendar notes reminder
clock | Atomic Clock, World Clock, Alarm Clock | Clock Time Tick | Sets the PC clock from atomic time servers; World clock with time zone map; Alarm clock with MP3 alarms | clock time atomic alarm timezone
password | Password Keeper, Password Safe, Key Ring | Pass Key Safe Secret | Password keeper with encryption | password security encryption privacy
encrypt | File Encryptor, Crypt Box | Crypt Cipher Lock | File encryption with Blowfish | encryption security privacy files
lock | Desk Lock, Privacy Cleaner | Lock Shield Guard | Locks the PC while you are away; Clears the traces of your web browsing | security privacy lock history cleaner
""")),
    "business": dict(w=30, concepts=concepts("""
church | Church Manager, Parish Office | Church Parish | Membership and donations for churches | church membership donations religion
dental | Dental Office, Patient Records | Dental Clinic | Patient records for dental offices | dental medical patients office
medical | Medical Billing, Practice Manager | Clinic Med | Medical billing with claim forms | medical billing claims doctors
realty | Real Estate Listings, Property Manager | Realty Property | Real estate listings with photos; Rent roll and tenants for landlords | realestate property listings landlords
menu | Menu Designer, Restaurant Helper | Menu Chef | Designs and prints restaurant menus | restaurant menus printing food
dispatch | Truck Dispatch, Fleet Manager | Fleet Truck | Dispatch and mileage for trucking companies | trucking fleet dispatch mileage
hotel | Booking Desk, Room Planner | Hotel Room | Room booking for small hotels and B&Bs | hotel booking reservations rooms
farm | Herd Records, Farm Ledger | Farm Herd | Herd records for dairy and beef farms | farm herd cattle agriculture
library | Library Circulation, Book Loans | Library Loan | Circulation for school libraries | library books circulation school
league | League Manager, Handicap Tracker, Bowling Secretary | League Golf Bowling | Schedules and standings for sports leagues; Golf handicap tracker; Bowling league secretary | sports league golf bowling handicap
club | Membership Manager, Club Secretary | Club Member | Membership manager for clubs and gyms | club membership dues gym
salon | Salon Scheduler, Appointment Desk | Salon | Appointment book for hair salons | salon appointments beauty
""")),
    "mac": dict(w=20, plat=[(MAC, 80), (MAC | WIN, 12), (0, 5), (MAC | UNIX, 3)], concepts=concepts("""
menuclock | Menu Clock, Menu Tools | Menu Clock | Menu bar clock for Mac OS | mac macintosh menubar clock
control | Control Strip Module, Sound Control | Control Strip | Control strip module for sound and volume | mac control strip sound volume
extensions | Extension Manager, Startup Sets | Extension Init | Extension and control panel manager | mac extensions control panels startup
da | Desk Accessory, Note Pad | Desk Note | Desk accessory for quick notes | mac desk accessory notes
finder | Finder Helper, Context Menus | Finder Context | Adds useful items to the Finder's contextual menus | mac finder contextual menu
script | Script Additions, Script Library | Script | AppleScript additions for file handling | mac applescript osax scripting
types | Type Fixer, Creator Changer | Type Creator | Fixes file types and creators | mac file types creators
cleaner | Mac Cleaner, Cache Cleaner | Clean Cache | Cleans out caches and preference files | mac cleanup cache preferences
resources | Resource Viewer, Fork Viewer | Fork Resource | Resource fork viewer | mac resources fork viewer
""")),
    "unix": dict(w=20, plat=[(UNIX, 65), (UNIX | WEB, 12), (UNIX | WIN, 10), (0, 5), (UNIX | MAC, 4), (63, 4)],
                 concepts=concepts("""
logs | Log Analyzer, Log Watcher | Log | Log file analyzer for web servers | unix logs apache statistics sysadmin
wm | Window Manager, Desktop Panel | Tux Panel | Small window manager for X11 | unix x11 window manager desktop
monitor | System Monitor, Process Watcher | Monitor Daemon | System monitor for Linux; Watches processes and restarts them | linux monitor processes sysadmin daemon
shell | Shell Library, Shell Tools | Shell | Library of shell functions | unix shell scripts bash ksh
backup | Backup Script, Tape Tools | Tape Backup | Backup script for tape and disk | unix backup tape tar cron
mail | Mail Filter, Spam Filter | Mail Filter | Mail filter with regular expressions | unix mail procmail filter spam
term | Terminal, Term Tools | Term | Terminal emulator for X | unix x11 terminal xterm
admin | Quota Report, Config Tool | Quota Config | Disk quota reports for system administrators; Graphical configuration tool for Linux | linux sysadmin quota configuration
""")),
    "os2": dict(w=12, plat=[(OS2, 70), (OS2 | WIN, 20), (DOS | WIN | OS2, 10)], concepts=concepts("""
wps | Desktop Enhancer, WPS Tools, Folder Tools | Warp Object | Workplace Shell enhancement; Folder tools for the Workplace Shell | os/2 warp wps workplace shell
rexx | REXX Library, REXX Tools | Rexx | REXX utility library | os/2 rexx scripting library
ini | INI Editor, Desktop Backup | Ini | INI file editor for OS/2; Backs up your OS/2 desktop | os/2 ini desktop backup
pm | PM Clock, PM Mail | PM | Presentation Manager clock and calendar; Mail client for OS/2 Warp | os/2 pm presentation manager clock mail
sound | Sound Manager, Warp Sounds | Sound | Sound manager for OS/2 | os/2 sound mmpm
""")),
}

TAILS = words("Hound Ferret Badger Otter Heron Falcon Mole Beaver Magpie Raven Wren Finch Puffin Marten "
              "Weasel Jackal Kestrel Osprey Pelican Walrus Yak Llama Lemur Bison Moose Squid Mantis "
              "Beetle Hornet Wombat Dingo Koala Compass Anchor Lantern Beacon Ledger Quill Abacus Sextant "
              "Keel Rudder Forge Anvil Loom Prism Lens Spindle Trellis Harbor Ferry Caravan Satchel Pouch "
              "Drawer Cabinet Shelf Crate Bucket Funnel Sieve Kettle Hammer Chisel Wrench Gimlet Scout "
              "Ranger Keeper Warden Smith Wright Monger Hopper Spinner Sweeper Juggler Tinker Wizard "
              "Genie Butler Valet Clerk Sherpa Pilot Skipper")
ADJECTIVES = words("Easy Simple Quick Smart Handy Little Super Ultra Mega Turbo Magic Active Instant Total "
                   "Perfect Personal Home Pocket Tiny Speedy Nifty Swift Clever Bright True Clear Pure Solid "
                   "First Best Happy Lucky Friendly Plain Basic Advanced Complete Professional Visual "
                   "Express Golden Silver Sharp Rapid Crafty")
EDITIONS = [(" Pro", 10), (" Plus", 10), (" Deluxe", 5), (" Gold", 3), (" Lite", 4), (" 32", 4), (" 95", 3),
            (" 98", 4), (" 2000", 6), (" II", 4), (" 3", 3), (" for Windows", 4), (" SE", 2),
            (" Professional", 3), (" Light", 1), (" Jr.", 1), ("!", 1), ("™", 2), (" XL", 1), (" NT", 1),
            (" Personal Edition", 1), (" 3D", 2), (" 4.0", 1)]
GAME_ADJ = words("Galactic Lunar Star Cosmic Haunted Mystic Crystal Dragon Castle Jungle Pirate Ninja Robot "
                 "Turbo Mega Super Astro Dungeon Shadow Thunder Iron Frozen Desert Neon Atomic Laser Sonic "
                 "Rocket Gravity Solar Polar Volcano Monster Alien Wizard Goblin Viking Samurai Cyber Hyper "
                 "Retro Magnetic Jewel Bubble Marble Candy Zombie")
GAME_PLACES = ["Valdoria", "Morvane", "Thalassa", "Kethrin", "Zorgal", "the Ice Wizard", "the Lost Mine",
               "Black Mountain", "the Sunken City", "Dunmoor", "the Seven Moons", "Eldham", "the Crystal Sea"]
# Names that begin with a digit or a sign, as a few authors chose to come first in lists.
SPECIAL_STARTS = ["3D {n}", "4-in-1 {n}", "1st Class {n}", "7th Sense {n}", "@{S}", "$ave {n}", "'Puter {n}",
                  "#{s}", "!{s}", "(Yet Another) {n}", "e{S}", "i{S}", "x{S}", "my{S}", "The {n}", "101 {n}",
                  "1-2-3 {n}", "2{S}"]
LOCAL_NAMES = {
    "de": [("Rezeptbuch", "home", "recipes"), ("Haushaltsbuch", "finance", "budget"),
           ("Vokabeltrainer", "education", "vocab"), ("Stammbaum Plus", "home", "genealogy"),
           ("Skat-Profi", "games", "cards"), ("Rechnung Plus", "office", "invoice"),
           ("Übersetzer 2000", "education", "vocab"), ("Fahrtenbuch", "home", "car"),
           ("Kassenbuch", "finance", "checks"), ("Diskettenmeister", "disk", "catalog"),
           ("Dateiwächter", "files", "sync"), ("Schachfreund", "games", "chess"),
           ("Gartenplaner", "home", "garden"), ("Weinkeller", "home", "wine"),
           ("Briefmarken-Archiv", "home", "collection"), ("Mühle", "games", "board"),
           ("Lottoknacker", "home", "lottery"), ("Vereinsverwaltung", "business", "club"),
           ("Doppelkopf", "games", "cards"), ("Ärztehelfer", "business", "medical")],
    "fr": [("Éditeur Pro", "html", "editor"), ("Facturier", "office", "invoice"),
           ("Généalogie Plus", "home", "genealogy"), ("Carnet de Cuisine", "home", "recipes"),
           ("Budget Familial", "finance", "budget"), ("Belote Express", "games", "cards"),
           ("Tarot Malin", "games", "cards"), ("Calcul Mental", "education", "math"),
           ("Dictée Magique", "education", "spelling"), ("Agenda Perso", "office", "calendar"),
           ("Échecs Faciles", "games", "chess"), ("Mots Croisés", "games", "words"),
           ("Écran de Veille Aquarium", "graphics", "saver"), ("Comptabilité Associations", "business", "club")],
    "es": [("Contabilidad Casera", "finance", "budget"), ("Recetario", "home", "recipes"),
           ("Tute y Brisca", "games", "cards"), ("Agenda Fácil", "office", "contacts"),
           ("Conversor Peseta-Euro", "finance", "euro"), ("Facturación Pyme", "office", "invoice"),
           ("Quiniela Pro", "home", "lottery"), ("Mus 2000", "games", "cards"),
           ("Diccionario Rápido", "education", "vocab")],
    "it": [("Scopa Pro", "games", "cards"), ("Contabilità Casa", "finance", "budget"),
           ("Ricettario", "home", "recipes"), ("Fattura Facile", "office", "invoice"),
           ("Totocalcio 2000", "home", "lottery"), ("Briscola", "games", "cards"),
           ("Agenda Perfetta", "office", "contacts")],
    "nl": [("Huishoudboekje", "finance", "budget"), ("Klaverjas", "games", "cards"),
           ("Stamboom Plus", "home", "genealogy"), ("Woordjes Leren", "education", "vocab"),
           ("Factuur Snel", "office", "invoice"), ("Ledenadministratie", "business", "club")],
    "sv": [("Hemmabudget", "finance", "budget"), ("Släktträd", "home", "genealogy"),
           ("Receptboken", "home", "recipes"), ("Glosor", "education", "vocab"),
           ("Föreningskassan", "business", "club"), ("Vira", "games", "cards")],
    "pt": [("Finanças Caseiras", "finance", "budget"), ("Sueca", "games", "cards"),
           ("Agenda Fácil", "office", "contacts"), ("Receitas", "home", "recipes"),
           ("Gestão de Condomínios", "business", "realty")],
}
LOCAL_LINES = {
    "de": {"disk/catalog": ["Diskettenverwaltung für DOS", "Katalogisiert Disketten und CD-ROMs"],
           "files/fileman": ["Dateimanager mit zwei Fenstern"], "files/sync": ["Datensicherung mit Zeitplan"],
           "system/y2k": ["Prüft den PC auf Jahr-2000-Probleme"], "system/sysinfo": ["Systeminformationen für Windows 95"],
           "office/invoice": ["Rechnungsprogramm für Handwerker und Kleinbetriebe"],
           "office/contacts": ["Adressverwaltung mit Serienbriefen"],
           "finance/budget": ["Haushaltsbuch für die ganze Familie"],
           "finance/euro": ["Euro-Rechner für DM und alle Euro-Währungen"],
           "finance/checks": ["Kassenbuch für Vereine und Kleinbetriebe"],
           "education/vocab": ["Vokabeltrainer für Englisch und Französisch"],
           "education/math": ["Mathematik-Übungen für die Grundschule"],
           "home/recipes": ["Rezeptverwaltung mit Einkaufsliste"],
           "home/genealogy": ["Ahnenforschung mit GEDCOM-Schnittstelle"], "home/car": ["Fahrtenbuch für das Finanzamt"],
           "home/lottery": ["Lottozahlen-Statistik"], "home/wine": ["Weinkeller-Verwaltung"],
           "home/garden": ["Gartenplaner mit Aussaatkalender"], "home/collection": ["Verwaltet Ihre Briefmarkensammlung"],
           "games/cards": ["Skat gegen zwei Computergegner", "Doppelkopf gegen drei Computergegner"],
           "games/chess": ["Schachprogramm mit Eröffnungsbibliothek"], "games/board": ["Mühle und Dame gegen den Computer"],
           "games/boxes": ["Denkspiel mit über 100 Leveln"], "graphics/viewer": ["Bildbetrachter für alle gängigen Formate"],
           "internet/mailcheck": ["E-Mail-Prüfer für mehrere Postfächer"], "html/editor": ["HTML-Editor mit Vorschau"],
           "programming/components": ["Komponenten für Delphi"], "sound/midi": ["MIDI-Sequenzer mit Notendruck"],
           "business/club": ["Vereinsverwaltung mit Beitragsabrechnung"], "business/medical": ["Praxisverwaltung für Ärzte"]},
    "fr": {"disk/catalog": ["Gestionnaire de disquettes pour DOS", "Catalogue de CD-ROM"],
           "html/editor": ["Éditeur HTML avec coloration syntaxique"],
           "office/invoice": ["Logiciel de facturation pour artisans"], "office/calendar": ["Agenda personnel avec alarmes"],
           "finance/budget": ["Gestion de budget familial"], "finance/euro": ["Convertisseur euro-francs"],
           "games/boxes": ["Jeu de réflexion en 3D"], "games/cards": ["Jeu de tarot à quatre joueurs", "Belote contre l'ordinateur"],
           "games/chess": ["Échecs pour débutants"], "games/words": ["Mots croisés à la française"],
           "home/genealogy": ["Généalogie avec import et export GEDCOM"], "home/recipes": ["Carnet de recettes de cuisine"],
           "education/math": ["Apprentissage du calcul mental"], "education/spelling": ["Dictées pour l'école primaire"],
           "graphics/viewer": ["Visionneuse d'images"], "graphics/saver": ["Écran de veille aquarium"],
           "system/y2k": ["Vérificateur de passage à l'an 2000"],
           "internet/mailclient": ["Lecteur de courrier électronique"], "business/club": ["Comptabilité pour associations"]},
    "es": {"finance/budget": ["Programa de contabilidad doméstica"], "finance/euro": ["Conversor de pesetas a euros"],
           "disk/catalog": ["Catálogo de discos y CD-ROM"], "html/editor": ["Editor HTML para páginas web"],
           "games/cards": ["Juego de cartas: el tute y la brisca", "El mus contra el ordenador"],
           "office/contacts": ["Agenda y gestión de contactos"], "office/invoice": ["Facturación para pequeñas empresas"],
           "graphics/viewer": ["Visor de imágenes"], "home/recipes": ["Recetario de cocina"],
           "home/lottery": ["Quinielas y loterías"], "education/vocab": ["Diccionario inglés-español"]},
    "it": {"finance/budget": ["Gestione della contabilità familiare"], "finance/euro": ["Convertitore lire-euro"],
           "disk/catalog": ["Catalogo di dischetti e CD-ROM"], "html/editor": ["Editor HTML per pagine web"],
           "games/cards": ["Gioco di carte: scopa e briscola"],
           "office/contacts": ["Rubrica telefonica con stampa etichette"],
           "office/invoice": ["Fatturazione per piccole imprese"], "home/recipes": ["Ricettario di cucina"],
           "home/lottery": ["Sistemi per il Totocalcio"]},
    "nl": {"disk/catalog": ["Diskettecatalogus voor DOS"], "finance/budget": ["Huishoudboekje voor Windows"],
           "finance/euro": ["Euro-calculator voor guldens en franken"], "html/editor": ["HTML-editor met voorbeeldweergave"],
           "education/vocab": ["Woordtrainer voor Engels, Duits en Frans"],
           "home/genealogy": ["Stamboomprogramma met GEDCOM"], "games/cards": ["Kaartspel klaverjassen"],
           "office/invoice": ["Facturering voor het MKB"], "business/club": ["Ledenadministratie voor verenigingen"]},
    "sv": {"disk/catalog": ["Diskettkatalog för DOS"], "finance/budget": ["Hemmabudget för Windows"],
           "html/editor": ["HTML-redigerare med förhandsvisning"],
           "home/genealogy": ["Släktforskningsprogram med GEDCOM"],
           "home/recipes": ["Receptdatabas med inköpslista"], "education/vocab": ["Glosförhörare för skolan"],
           "games/cards": ["Kortspelet vira mot datorn"], "business/club": ["Medlemsregister för föreningar"]},
    "pt": {"finance/budget": ["Controle financeiro doméstico"], "html/editor": ["Editor HTML para páginas da web"],
           "disk/catalog": ["Catálogo de disquetes e CD-ROM"], "games/cards": ["Jogo de cartas: sueca e bisca"],
           "office/contacts": ["Agenda de contactos"], "office/invoice": ["Facturação para pequenas empresas"],
           "home/recipes": ["Livro de receitas"], "business/realty": ["Gestão de condomínios"]},
}
LOCAL_KEYWORD = {"de": "deutsch", "fr": "français", "es": "español", "it": "italiano", "nl": "nederlands",
                 "sv": "svenska", "pt": "português"}
# Names of well-known programs that the name parts above could spell; never used.
TAKEN = {"powerdesk", "quicktime", "winzip", "notetab", "textpad", "clipmate", "goldwave", "smartdraw",
         "speeddisk", "netmeeting", "turbotax", "supercalc", "filemaker", "pagemaker", "quickbooks",
         "quicken", "diskkeeper", "partitionmagic", "paintshop", "homesite", "webwhacker", "netzero",
         "snagit", "hypersnap", "getright", "flashget", "treesize", "spacemonger", "zonealarm",
         "ultraedit", "editplus", "gozilla", "netvampire", "pcanywhere", "easycd", "magicdisk",
         "bootmagic", "filehound", "mailwasher", "cleansweep", "firstaid", "mp3tagger", "ircle",
         "websleuth", "xtree", "ztree", "diskcat", "gamehound"}

PROFILES = {
    "win": dict(w=45, plat=[(WIN, 70), (DOS | WIN, 12), (WIN | OS2, 4), (WIN | MAC, 4), (0, 5),
                            (WIN | UNIX, 2), (WIN | WEB, 2), (DOS | WIN | OS2, 1)], boost={}),
    "dos": dict(w=12, plat=[(DOS, 65), (DOS | WIN, 20), (DOS | OS2, 5), (0, 6), (DOS | WIN | OS2, 4)],
                boost={"disk": 2, "files": 2, "games": 1.5, "mac": 0, "web": 0, "html": 0}),
    "windos": dict(w=15, plat=[(DOS | WIN, 40), (WIN, 30), (DOS, 20), (DOS | WIN | OS2, 5), (0, 5)], boost={}),
    "mac": dict(w=8, plat=[(MAC, 75), (MAC | WIN, 15), (0, 6), (MAC | UNIX, 4)], boost={"mac": 8, "os2": 0}),
    "unix": dict(w=5, plat=[(UNIX, 60), (UNIX | WEB, 12), (UNIX | WIN, 10), (UNIX | MAC, 6), (0, 6), (63, 6)],
                 boost={"unix": 8, "web": 3, "os2": 0}),
    "web": dict(w=5, plat=[(WEB, 55), (WEB | UNIX, 25), (WEB | WIN, 8), (0, 7), (63, 5)],
                boost={"web": 10, "html": 3, "internet": 2, "os2": 0}),
    "os2": dict(w=4, plat=[(OS2, 55), (OS2 | WIN, 25), (DOS | WIN | OS2, 15), (0, 5)], boost={"os2": 10}),
    "multi": dict(w=6, plat=[(63, 20), (DOS | WIN | MAC | UNIX, 10), (WIN | MAC | UNIX, 15), (DOS | WIN | MAC, 10),
                             (DOS | WIN | OS2 | MAC, 10), (WIN | MAC, 15), (WIN | UNIX, 10), (0, 10)], boost={}),
}
# Categories whose products can live on the web itself.
WEB_CATEGORIES = ("web", "html", "internet", "unix")
PLATFORM_PHRASES = {
    DOS: ["for DOS", "for MS-DOS", "for DOS"], WIN: ["for Windows", "for Windows 95/98", "for Windows 95/98/NT",
                                                     "for Win32", "for Windows 3.1", "for Windows 95"],
    DOS | WIN: ["for DOS and Windows"], OS2: ["for OS/2", "for OS/2 Warp"], WIN | OS2: ["for Windows and OS/2"],
    DOS | WIN | OS2: ["for DOS, Windows and OS/2"], MAC: ["for the Macintosh", "for Mac OS", "for the Mac"],
    WIN | MAC: ["for Windows and Macintosh", "for Mac and PC"], UNIX: ["for Unix", "for Linux", "for Unix and Linux"],
    WIN | UNIX: ["for Windows and Linux"], MAC | UNIX: ["for Mac and Unix"], WEB: ["(Java applet)", "for web sites"],
    WEB | UNIX: ["(Perl CGI script)", "for Unix web servers"], 63: ["in Java, runs anywhere"],
}


def camel(*parts):
    return "".join(p[:1].upper() + p[1:] for p in parts)


WINDOWS_EDITIONS = (" 32", " 95", " 98", " for Windows", " NT")


def edition(rng, machines):
    while True:
        text = rng.weighted(EDITIONS)
        if text not in WINDOWS_EDITIONS or machines & WIN:
            return text


def product_name(rng, cat_key, concept, machines):
    nouns, stems = concept["nouns"], concept["stems"]
    if cat_key == "games":
        noun = rng.pick(nouns)
        style = rng.weighted([("adjnoun", 55), ("of", 12), ("camel", 10), ("brand", 10), ("plain", 8), ("special", 1)])
        if style == "adjnoun":
            name = f"{rng.pick(GAME_ADJ)} {noun}"
        elif style == "of":
            name = f"{noun if ' ' not in noun else 'Quest'} of {rng.pick(GAME_PLACES)}"
        elif style == "camel":
            name = camel(rng.pick(GAME_ADJ), noun.replace(" ", "").lower())
        elif style == "brand":
            name = f"{invented_word(rng)} {noun}"
        elif style == "plain":
            return noun + rng.pick([" Deluxe", " 2000", " Gold", " Plus", " 3D", " Master"] +
                                   ([" for Windows", " 95"] if machines & WIN else []))
        else:
            name = rng.pick(["3D {n}", "4-in-1 {n}", "101 {n}", "'Puter {n}", "The {n}"]).format(n=noun)
        if rng.chance(18):
            name += rng.pick([" II", " 2", " 3D", " Deluxe", ": The Return", " Gold", " 2000", " Plus", " XL"] +
                             ([" 95"] if machines & WIN else []))
        return name
    style = rng.weighted([("camel", 280), ("spaced", 60), ("adjnoun", 260), ("noun", 120), ("brand", 100),
                          ("brandnoun", 140), ("special", 5)])
    if style == "camel":
        name = camel(rng.pick(stems), rng.pick(TAILS))
    elif style == "spaced":
        name = f"{rng.pick(stems)} {rng.pick(TAILS)}"
    elif style == "adjnoun":
        name = f"{rng.pick(ADJECTIVES)} {rng.pick(nouns)}"
    elif style == "noun":
        return rng.pick(nouns) + edition(rng, machines)
    elif style == "brand":
        name = invented_word(rng) + rng.pick(["", "", "", " " + rng.pick(stems)])
    elif style == "brandnoun":
        name = f"{invented_word(rng)} {rng.pick(nouns)}"
    else:
        stem = rng.pick(stems)
        name = rng.pick(SPECIAL_STARTS).format(n=rng.pick(nouns), s=stem, S=camel(stem) + rng.pick(TAILS).lower())
    if rng.chance(20):
        name += edition(rng, machines)
    return name


def keywords(rng, concept, lang, machines):
    pool = concept["keys"]
    chosen = []
    for _ in range(rng.between(2, 6)):
        word = rng.pick(pool)
        if word not in chosen:
            chosen.append(word)
    if machines & WIN and rng.chance(15):
        chosen.append(rng.pick(["windows", "win95", "win98", "win32", "nt"]))
    if machines & DOS and rng.chance(15):
        chosen.append("dos")
    if machines & MAC and rng.chance(20) and "mac" not in chosen:
        chosen.append("mac")
    if lang in LOCAL_KEYWORD and rng.chance(30):
        chosen.append(LOCAL_KEYWORD[lang])
    if rng.chance(6):
        chosen.append(rng.pick(["freeware", "shareware", "y2k", "euro", "utility", "tool"]))
    style = rng.weighted([("space", 70), ("comma", 20), ("bare", 5), ("semi", 3), ("caps", 2)])
    if style == "comma":
        return ", ".join(chosen)
    if style == "bare":
        return ",".join(chosen)
    if style == "semi":
        return "; ".join(chosen)
    if style == "caps":
        return " ".join(capitalise(w) for w in chosen)
    return " ".join(chosen)


def one_liner(rng, concept, local_lines, machines):
    if local_lines and rng.chance(40):
        return rng.pick(local_lines)
    text = rng.pick(concept["lines"])
    phrases = PLATFORM_PHRASES.get(machines)
    if phrases and " for " not in text and not text.endswith(")") and "Windows" not in text and rng.chance(55):
        text += " " + rng.pick(phrases)
    if rng.chance(2):
        text += rng.pick(["!", " - now Y2K compliant", " (freeware)", " – new version", "…", " with free updates"])
    return text


def file_name(rng, name):
    """The file part of a product's address: the whole name, or cut to DOS's eight letters."""
    full = slug(name) or "product"
    return full if rng.chance(55) else full[:8]


def product_url(rng, site, name):
    """The product's homepage: mostly absolute, often relative to the author's site."""
    file = file_name(rng, name)
    if rng.chance(8):
        return ""
    if site is None:
        # Without a site to resolve against, an address is always absolute.
        if rng.chance(1):
            return f"http://www.example.com/{file}.html"
        return absolute_elsewhere(rng, file, bare=False)
    if rng.chance(42) and site.scheme != "ftp":
        rel = rng.weighted([(f"{file}.html", 6), (f"{file}.htm", 4), (f"{file}/", 3), (f"products/{file}.html", 2),
                            (f"software/{file}.htm", 1), (f"{file}/index.html", 2), (f"index.html#{file}", 1),
                            (f"download.html#{file}", 1)])
        if site.text().endswith("/") or rng.chance(12):
            return rel  # a site without its slash runs into the file name
        return "/" + rel
    if rng.chance(80):
        if site.scheme == "ftp":
            return site.base() + f"{file[:8]}.zip"
        return site.base() + rng.weighted([(f"{file}.html", 6), (f"{file}.htm", 4), (f"{file}/", 3),
                                           (f"software/{file}.html", 2), (f"download/{file[:8]}.zip", 1)])
    return absolute_elsewhere(rng, file)


def absolute_elsewhere(rng, file, bare=True):
    """An address on another host; with bare, sometimes without a scheme (which the browser takes
    for one relative to the author's site)."""
    scheme = rng.weighted([("http://", 80), ("ftp://", 10), ("https://", 4), ("", 6)])
    if not scheme and not bare:
        scheme = "http://"
    tld = rng.pick(TLDS)
    if scheme == "ftp://":
        area = rng.pick(["msdos", "win95", "win3", "mac", "os2", "linux", "shareware"])
        group = rng.pick(["util", "games", "graphics", "misc", "net"])
        return f"ftp://ftp.example.{tld}/pub/{area}/{group}/{file[:8]}.zip"
    host = rng.pick(["www", "download", "files", "shareware"]) + f".example.{tld}"
    if scheme and rng.chance(2):
        host += ":8080"
    folder = rng.pick(["", "shareware/", "software/", "dl/", "programs/"])
    return f"{scheme}{host}/{folder}{file}{rng.pick(['.html', '.htm', '/', '.zip'])}"


def graphic(rng, site, name):
    icon = slug(name)[:8] or "icon"
    if site is None or site.scheme == "ftp" or rng.chance(42):
        return "" if rng.chance(92) else f"http://icons.example.org/{icon}.gif"
    folder = rng.pick(["", "images/", "img/", "icons/", "gif/", "pics/"])
    return site.base() + f"{folder}{icon}{rng.pick(['.gif', '.gif', '.gif', '.GIF', '32.gif'])}"


# ---------------------------------------------------------------------------------------------
# The directory

class Author:
    def __init__(self):
        self.id = 0
        self.name = self.company = ""
        self.site = None
        self.address = ["", "", "", ""]
        self.phone = self.fax = ""
        self.region = "us"
        self.lang = "en"
        self.phone_maker = None  # makes further numbers of the author's place
        self.profile = "win"
        self.product_count = 0
        self.products = []

    def row(self):
        return [str(self.id), self.name, self.company, self.site.text() if self.site else ""] + \
            self.address + [self.phone, self.fax]


def thin_address(rng, lines):
    """Leaves some lines out, as many authors did."""
    line1, line2, cityzip, country = lines
    form = rng.weighted([("full", 80), ("box2", 3), ("citycountry", 6), ("country", 2), ("none", 3),
                         ("nocountry", 3), ("nocity", 1), ("line2only", 1)])
    if form == "box2":
        return ["", line2 or f"P.O. Box {rng.between(10, 9999)}", cityzip, country]
    if form == "citycountry":
        return ["", "", cityzip, country]
    if form == "country":
        return ["", "", "", country]
    if form == "none":
        return ["", "", "", ""]
    if form == "nocountry":
        return [line1, line2, cityzip, ""]
    if form == "nocity":
        return [line1, line2, "", country]
    if form == "line2only":
        return ["", line2 or line1, "", country]
    return [line1, line2, cityzip, country]


def surname_of(name):
    parts = [p for p in name.split() if p not in ("Jr.", "Sr.", "II", "III", "Dr.", "Dr")]
    return parts[-1] if parts else name


def make_author(rng, region_code, company):
    a = Author()
    region = REGION_BY_CODE[region_code]
    a.region = region_code
    name_code = region_code
    a.address, phone = address(rng, region_code, bool(company))
    if region_code == "ca":
        name_code = "ca_fr" if any(c in a.address[2] for c in ("QC", "Québec", "Montréal")) else "ca_en"
    a.name = person_name(rng, name_code)
    a.company = company
    a.phone_maker = phone
    a.profile = rng.weighted([(k, p["w"]) for k, p in PROFILES.items()])
    a.phone = phone(rng) if rng.chance(88) else ""
    if a.phone and rng.chance(2):
        a.phone += rng.pick([" (voice/fax)", " (evenings)", " (BBS)", " (orders only)"])
    elif a.phone and rng.chance(55 if company else 25):
        a.fax = a.phone if rng.chance(5) else phone(rng)
    if not a.phone and rng.chance(10):
        a.fax = phone(rng)
    a.address = thin_address(rng, a.address)
    a.site = make_site(rng, a.name, company) if rng.chance(89) else None
    a.lang = region.lang
    return a


def product_counts(rng, n):
    """Products per author, as the sample's authors have them."""
    counts = []
    for _ in range(n):
        bucket = rng.weighted([(0, 70), (1, 470), (2, 190), (3, 100), (4, 60), (5, 40), (6, 20), (7, 15),
                               (8, 10), (9, 7), (10, 5), (11, 3), ("dozen", 5), ("many", 2)])
        if bucket == "dozen":
            bucket = rng.between(12, 16)
        elif bucket == "many":
            bucket = rng.between(17, 32)
        counts.append(bucket)
    return counts


@functools.lru_cache(maxsize=None)
def category_weights(profile):
    boost = PROFILES[profile]["boost"]
    pairs = []
    for key, cat in CATEGORIES.items():
        factor = boost.get(key, 1)
        pairs.append((key, int(cat["w"] * factor * 10)))
    return [(k, w) for k, w in pairs if w > 0]


def pick_category(rng, profile):
    return rng.weighted(category_weights(profile))


def product_platforms(rng, author, cat_key):
    cat = CATEGORIES[cat_key]
    if "plat" in cat:
        return rng.weighted(cat["plat"])
    machines = rng.weighted(PROFILES[author.profile]["plat"])
    if machines & WEB and cat_key not in WEB_CATEGORIES:
        # A desktop program is no web application, whatever else its author writes.
        machines &= ~WEB
        if machines == 0:
            machines = UNIX if author.profile == "unix" else WIN
    return machines


def make_products(rng, author, count, elsewhere):
    """The author's products; elsewhere holds the names other authors took, which a few share.
    An author with more products than names come easily to numbers the next ones: Name 2, ..."""
    names = set()
    products = []
    tries = 0
    local_names = LOCAL_NAMES.get(author.lang, [])
    while len(products) < count:
        tries += 1
        if local_names and rng.chance(14):
            name, cat_key, concept_key = rng.pick(local_names)
        else:
            cat_key = pick_category(rng, author.profile)
            concept_key = rng.pick(list(CATEGORIES[cat_key]["concepts"]))
            name = None
        concept = CATEGORIES[cat_key]["concepts"][concept_key]
        machines = product_platforms(rng, author, cat_key)
        if name is None:
            name = product_name(rng, cat_key, concept, machines)
        if tries > count * 20 and slug(name) not in TAKEN:
            number = 2
            while f"{name} {number}" in names:
                number += 1
            name = f"{name} {number}"
        if name in names or slug(name) in TAKEN or (name in elsewhere and rng.chance(90)):
            continue
        names.add(name)
        elsewhere[name] = True
        local_lines = LOCAL_LINES.get(author.lang, {}).get(f"{cat_key}/{concept_key}")
        liner = one_liner(rng, concept, local_lines, machines) if rng.chance(97) else ""
        keys = keywords(rng, concept, author.lang, machines) if rng.chance(90) else ""
        products.append({"product": name, "url": product_url(rng, author.site, name), "one_liner": liner,
                         "keywords": keys, "graphic": graphic(rng, author.site, name), "machines": machines})
    # Numbers follow the stored order, so an author's products run in ascending seq; now and then
    # a number is missing, where a product was withdrawn.
    products.sort(key=lambda p: sort_key(p["product"]))
    seq = 0
    for p in products:
        seq += 1 + (rng.between(1, 3) if rng.chance(4) else 0)
        p["seq"] = seq
    return products


def scaled_counts(rng, counts, total):
    """The counts in proportion, adding up to total: each scaled down, then one more for as many
    authors (in a drawn order, among those with products) as the total still lacks."""
    drawn = sum(counts)
    scaled = [c * total // drawn for c in counts]
    order = [i for i, c in enumerate(counts) if c > 0]
    rng.shuffle(order)
    for i in order[:total - sum(scaled)]:
        scaled[i] += 1
    return scaled


def build_directory(author_count=AUTHOR_COUNT, product_count=None, seed=SEED):
    """The authors with their products: the sample, or author_count authors holding product_count
    products between them (as many as they draw when it is None)."""
    root = Rng(seed)
    people = root.fork(1)
    places = root.fork(2)
    counts_rng = root.fork(3)
    goods = root.fork(4)
    ids_rng = root.fork(5)

    authors = []
    used_names = {}
    companies = {}
    region_pairs = [(r.code, r.weight) for r in REGIONS]

    def unique(a, rng):
        for _ in range(NAME_TRIES):
            if a.name not in used_names:
                break
            a.name = person_name(rng, a.region if a.region != "ca" else "ca_en")
        used_names[a.name] = True

    # Companies with several authors: they share the company's name and, mostly, its site,
    # address and switchboard.
    grouped = GROUPED_AUTHORS * author_count // AUTHOR_COUNT
    while len(authors) < grouped:
        code = places.weighted(region_pairs)
        lead = make_author(places, code, "")
        lead.company = company_name(people, REGION_BY_CODE[code].lang, surname_of(lead.name), companies, code)
        if lead.site is None or people.chance(50):
            lead.site = make_site(people, lead.name, lead.company)
        unique(lead, people)
        authors.append(lead)
        for _ in range(people.weighted([(1, 60), (2, 25), (3, 10), (4, 4), (5, 1)])):
            if len(authors) == author_count:
                break
            member = make_author(places, code, lead.company)
            member.site = lead.site if people.chance(80) else make_site(people, member.name, lead.company)
            same_place = people.chance(85)
            if same_place:
                member.address = list(lead.address)
            if same_place and lead.phone and people.chance(60):
                member.phone = lead.phone + (f" x{people.between(10, 99)}" if people.chance(40) else "")
                member.fax = lead.fax
            elif same_place and member.phone:
                member.phone = lead.phone_maker(places)
                member.fax = lead.phone_maker(places) if member.fax else ""
            member.profile = lead.profile if people.chance(70) else member.profile
            unique(member, people)
            authors.append(member)

    low = list(LOW_COMPANIES)
    while len(authors) < author_count:
        code = places.weighted(region_pairs)
        a = make_author(places, code, "")
        lang = REGION_BY_CODE[code].lang
        choice = people.weighted([("none", 48), ("own", 49), ("self", 2), ("low", 1)])
        if choice == "own":
            a.company = company_name(people, lang, surname_of(a.name), companies, code)
            if people.chance(40):
                a.site = make_site(people, a.name, a.company) if people.chance(90) else None
        elif choice == "self":
            # A company that listed itself without naming a person.
            a.company = company_name(people, lang, surname_of(a.name), companies, code)
            a.name = a.company if people.chance(70) else f"The {a.company.split(' ')[0]} Team"
            if people.chance(40):
                a.company = ""
        elif choice == "low" and low:
            a.company = low.pop(0)
        unique(a, people)
        authors.append(a)
    # Whatever the draw left over of the companies that sort before "0" goes to authors without one.
    for a in authors:
        if not low:
            break
        if not a.company and people.chance(3):
            a.company = low.pop(0)

    # A few namesakes, as in real life: different people, different numbers, the same name.
    americans = [a for a in authors if a.region == "us" and not a.company and a.name.count(" ") == 1]
    for first, second in zip(americans[10:13], americans[400:403]):
        second.name = first.name

    # Registration numbers from 100 to 9999 (more for more authors, as densely), with the gaps that
    # withdrawn entries leave.
    pool = list(range(100, max(10000, 100 + author_count * 99 // 40)))
    ids_rng.shuffle(pool)
    ids = sorted(pool[:len(authors)])
    order = list(range(len(authors)))
    ids_rng.shuffle(order)
    for index, author in zip(order, ids):
        authors[index].id = author

    counts = product_counts(counts_rng, len(authors))
    for a, n in zip(authors, counts):
        a.product_count = n
    # One shareware house with more than a hundred titles, so that seq runs to three digits.
    house = max(authors, key=lambda a: (a.company.endswith(("Software", "Shareware")) and a.region == "us" and
                                        a.site is not None, a.id % 7, a.id))
    house.product_count = 104
    house.profile = "win"
    if product_count is not None:
        scaled = scaled_counts(counts_rng, [a.product_count for a in authors], product_count)
        for a, n in zip(authors, scaled):
            a.product_count = n

    product_names = {}
    for a in authors:
        a.products = make_products(goods.fork(a.id), a, a.product_count, product_names)
    return authors


def check_cell(text, where):
    if "\t" in text or "\n" in text or "\r" in text:
        raise SystemExit(f"{where}: a tab or line end inside a cell: {text!r}")
    try:
        encoded = text.encode("cp1252")
    except UnicodeEncodeError as e:
        raise SystemExit(f"{where}: no Windows-1252 form: {text!r} ({e})")
    if b"\0" in encoded:
        raise SystemExit(f"{where}: cannot be stored: {text!r}")


def write_tsv(path, header, rows):
    name = os.path.basename(path)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(header) + "\n")
        for number, row in enumerate(rows, start=2):
            line = "\t".join(row)
            # The whole line at once; a line that fails is checked cell by cell for the message.
            if line.count("\t") != len(row) - 1 or "\n" in line or "\r" in line or not cp1252_storable(line):
                for cell in row:
                    check_cell(cell, f"{name}:{number}")
            f.write(line + "\n")


def cp1252_storable(text):
    try:
        encoded = text.encode("cp1252")
    except UnicodeEncodeError:
        return False
    return b"\0" not in encoded


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "directory"),
                        help="directory to write authors.tsv, products.tsv and structure.txt to")
    parser.add_argument("--authors", type=int, default=AUTHOR_COUNT, metavar="M",
                        help=f"number of authors (default {AUTHOR_COUNT})")
    parser.add_argument("--products", type=int, metavar="N",
                        help="number of products (default: as many as the authors draw)")
    parser.add_argument("--seed", type=int, default=SEED, metavar="S",
                        help=f"seed of the draws (default {SEED})")
    args = parser.parse_args()
    if args.authors < 1 or (args.products is not None and args.products < 1):
        parser.error("--authors and --products must be at least 1")
    os.makedirs(args.out, exist_ok=True)

    authors = build_directory(args.authors, args.products, args.seed)
    authors.sort(key=lambda a: (sort_key(a.name), a.id))
    products = []
    for a in authors:
        for p in a.products:
            products.append((sort_key(p["product"]), a.id, p["seq"], p))
    products.sort(key=lambda t: t[:3])

    write_tsv(os.path.join(args.out, "authors.tsv"), AUTHOR_COLUMNS, [a.row() for a in authors])
    write_tsv(os.path.join(args.out, "products.tsv"), PRODUCT_COLUMNS,
              [[str(author_id), str(seq), p["product"], p["url"], p["one_liner"], p["keywords"], p["graphic"],
                str(p["machines"])] for _, author_id, seq, p in products])
    with open(os.path.join(args.out, "structure.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write(STRUCTURE)
    print(f"{len(authors)} authors, {len(products)} products written to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    sys.exit(main())
